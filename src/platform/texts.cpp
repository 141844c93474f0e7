#include "platform/texts.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/system.h"

namespace topple {

TextTable::TextTable(std::string name, std::vector<std::string> languages, std::initializer_list<Literal> rows)
    : name_(std::move(name)), languages_(std::move(languages)) {
    rows_.reserve(rows.size());
    for (const Literal& literal : rows) rows_.push_back({literal.id, {literal.texts.begin(), literal.texts.end()}});
    if (languages_.empty() || languages_.front() != "en") {
        ReportProgrammerError("the " + name_ + " texts do not start with English");
        languages_.insert(languages_.begin(), "en");
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        for (size_t j = 0; j < i; ++j)
            if (rows_[j].id == row.id) ReportProgrammerError("the " + name_ + " texts have \"" + row.id + "\" twice");
        if (row.texts.size() != languages_.size()) {
            ReportProgrammerError("the " + name_ + " text \"" + row.id + "\" has " + std::to_string(row.texts.size()) +
                                  " languages, not " + std::to_string(languages_.size()));
            const std::string english = row.texts.empty() ? row.id : row.texts.front();
            row.texts.resize(languages_.size(), english);
        }
    }
}

size_t TextTable::ColumnFor(const SystemServices& system) const {
    for (size_t c = 1; c < languages_.size(); ++c)
        if (system.Speaks(languages_[c])) return c;
    return 0;
}

size_t TextTable::ColumnFor(std::string_view systemLanguage) const {
    SystemServices system;
    system.language = std::string(systemLanguage);
    return ColumnFor(system);
}

const TextTable::Row* TextTable::Find(std::string_view id) const {
    for (const Row& row : rows_)
        if (row.id == id) return &row;
    return nullptr;
}

bool TextTable::Has(std::string_view id) const { return Find(id) != nullptr; }

std::string TextTable::Text(std::string_view id, size_t column) const {
    const Row* row = Find(id);
    if (!row) {
        ReportProgrammerError("the " + name_ + " texts have no \"" + std::string(id) + "\"");
        return std::string(id);
    }
    return row->texts[column < row->texts.size() ? column : 0];
}

void TextTable::AddLanguage(const std::string& code, const std::vector<std::pair<std::string, std::string>>& texts) {
    auto at = std::find(languages_.begin(), languages_.end(), code);
    const size_t column = static_cast<size_t>(at - languages_.begin());
    if (at == languages_.end()) {
        languages_.push_back(code);
        for (Row& row : rows_) row.texts.push_back(row.texts.front());
    }
    for (const auto& given : texts) {
        auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == given.first; });
        if (row == rows_.end())
            ReportProgrammerError("the " + name_ + " texts have no \"" + given.first + "\" to give in " + code);
        else
            row->texts[column] = given.second;
    }
    for (const Row& row : rows_) {
        const bool given = std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.first == row.id; });
        if (!given) ReportProgrammerError("the " + name_ + " text \"" + row.id + "\" is not given in " + code);
    }
}

void TextTable::RemoveLanguage(const std::string& code) {
    auto at = std::find(languages_.begin(), languages_.end(), code);
    if (at == languages_.end() || at == languages_.begin()) return;
    const auto column = at - languages_.begin();
    languages_.erase(at);
    for (Row& row : rows_) row.texts.erase(row.texts.begin() + column);
}

}  // namespace topple
