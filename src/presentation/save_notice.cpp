#include "presentation/save_notice.h"

#include "platform/engine.h"

namespace topple {

namespace {
constexpr int kCanvasOrder = 1100;  // above the scene fader
}  // namespace

TextTable& SaveNoticeTexts() {
    static TextTable texts("SaveNotice", {"en", "ja"}, {
        {"not_saved", {"Progress could not be saved.", "進行状況を保存できませんでした"}},
    });
    return texts;
}

SaveNotice& SaveNotice::Get(Engine& engine) {
    if (GameObject* o = engine.FindIncludingInactive("SaveNotice"))
        if (auto* n = o->GetBehaviour<SaveNotice>()) return *n;
    SceneKit kit(engine, SaveNoticeTexts());
    GameObject& root = engine.CreateUIObject("SaveNotice");
    root.canvasOrder = kCanvasOrder;
    engine.DontDestroyOnLoad(root);
    GameObject& panel = kit.Ui("SaveNoticePanel", &root, 0, 440, 640, 96);
    panel.image.emplace();
    panel.image->raw = true;
    panel.image->color = {0.1f, 0.1f, 0.12f, 0.88f};
    panel.image->raycastTarget = false;
    panel.dialog = true;  // what opens by itself waits until it has gone
    kit.Text("SaveNoticeText", &panel, "not_saved", 0, 0, 600, 80, 34);
    panel.SetActive(false);
    SaveNotice& n = root.AddBehaviour<SaveNotice>();
    n.panel_ = &panel;
    return n;
}

void SaveNotice::Raise() {
    if (raised_ || !panel_) return;
    raised_ = true;
    hideAt_ = engine().time.realtimeSinceStartup + kShowSeconds;
    panel_->SetActive(true);
}

void SaveNotice::Update() {
    if (panel_ && panel_->activeSelf() && engine().time.realtimeSinceStartup >= hideAt_) panel_->SetActive(false);
}

bool SaveProgress(Engine& engine) {
    if (engine.store.Save()) return true;
    SaveNotice::Get(engine).Raise();
    return false;
}

}  // namespace topple
