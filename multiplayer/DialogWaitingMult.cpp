#include "multiplayer/DialogWaitingMult.h"

#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"

namespace multiplayer {

std::string DialogWaitingMult::DataOf(DIALOGWAITINSTATE state) {
    switch (state) {
        case DIALOGWAITINSTATE::WAITING:
            return R"({"state":"Waiting"})";
        case DIALOGWAITINSTATE::PAUSE:
            return R"({"state":"Pause"})";
        case DIALOGWAITINSTATE::INTERRUPT:
            return R"({"state":"Interrupt"})";
        case DIALOGWAITINSTATE::WRONGROM:
            return R"({"state":"WrongRom"})";
    }
    return {};
}

void DialogWaitingMult::SetCurrentStateDialog(DIALOGWAITINSTATE state) {
    state_ = state;
    OnOpen(DataOf(state));
}

void DialogWaitingMult::OnOpen(const std::string& data) {
    BaseGameDialog::OnOpen(data);
    data_ = data;
    if (data.find("\"WrongRom\"") != std::string::npos)
        state_ = DIALOGWAITINSTATE::WRONGROM;
    else if (data.find("\"Interrupt\"") != std::string::npos)
        state_ = DIALOGWAITINSTATE::INTERRUPT;
    else if (data.find("\"Pause\"") != std::string::npos)
        state_ = DIALOGWAITINSTATE::PAUSE;
    else if (data.find("\"Waiting\"") != std::string::npos)
        state_ = DIALOGWAITINSTATE::WAITING;
}

void DialogWaitingMult::OnQuitClicked() {
    auto quit = OnQuitClickCB;
    OnCloseClicked(std::string(BUTTON_ACTION_NEGATIVE));
    if (quit)
        quit("");
}

void DialogWaitingMult::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogWaitingMult>("DialogWaitingMult")
        .inherits<app::BaseGameDialog>()
        .field("txtContent", &DialogWaitingMult::txtContent)
        .method("OnQuitClicked", &DialogWaitingMult::OnQuitClicked);
}

}  // namespace multiplayer
