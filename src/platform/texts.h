// Text tables: the texts a screen shows, each under a short id of its own
// that stays put whatever the wording (the same English word can need two
// translations in two places, so a text is never looked up by its English),
// with the text in every language the game speaks.
//
// A language is a column of the table, named by its code as the system
// names it ("en", "ja"). The first column is English, and the game shows it
// where the system language has no column of its own. Every table of the
// game holds the same languages, so a new language is one more column in
// each table and nothing else:
//
//     TextTable texts("Title", {"en", "ja"}, {
//         {"story", {"Story", "ストーリー"}},
//         {"yes",   {"Yes", "はい"}},
//     });
//
// Asking a table for an id it lacks is a programmer error (errors.h), as
// is a row without a text for each column.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace topple {

struct SystemServices;

class TextTable {
public:
    struct Row {
        std::string id;
        std::vector<std::string> texts;  // one a column, in the table's order
    };

    // A row as the game's tables write it. Literals, so that a table is
    // constant data the constructor reads once: a table of std::strings
    // written out in place costs the web build's download a string
    // construction for every text of every language.
    struct Literal {
        const char* id;
        std::initializer_list<const char*> texts;
    };

    // `name` names the table in error reports ("Title"); `languages`
    // starts with "en".
    TextTable(std::string name, std::vector<std::string> languages, std::initializer_list<Literal> rows);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& languages() const { return languages_; }
    const std::vector<Row>& rows() const { return rows_; }

    // The column of the language the system speaks (SystemServices::Speaks),
    // English's (0) when the table has none of its own.
    size_t ColumnFor(const SystemServices& system) const;
    size_t ColumnFor(std::string_view systemLanguage) const;
    bool Has(std::string_view id) const;
    // The text `id` in `column`. An id the table lacks is a programmer
    // error and shows as the id itself.
    std::string Text(std::string_view id, size_t column) const;

    // Adds the language `code` as a column at run time (or gives the column
    // it has new texts): `texts` holds every row's text by its id. A row it
    // leaves out is a programmer error and keeps its English.
    void AddLanguage(const std::string& code, const std::vector<std::pair<std::string, std::string>>& texts);
    // Takes the column of `code` away again (never English's).
    void RemoveLanguage(const std::string& code);

private:
    const Row* Find(std::string_view id) const;

    std::string name_;
    std::vector<std::string> languages_;
    std::vector<Row> rows_;
};

}  // namespace topple
