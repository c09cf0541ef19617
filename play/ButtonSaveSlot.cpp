/*
 * Fills in one slot button and switches between its faces. SetData writes the title and date and
 * leaves the face alone, so one of SetNew, SetEnable, SetEmpty or SetInteractable has to pick what
 * is shown. Each of these four sets the new, enable, disable and content objects together with the
 * button's interactable flag, so no part of the previous face is left over. The check mark is
 * separate state that no face changes, and IsCheck reads it together with the face. An unset
 * reference is skipped.
 */
#include "play/ButtonSaveSlot.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "toolkit/DateTime.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyTime.h"
#include "toolkit/TextFormat.h"

namespace play {

namespace {

void show(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (auto* o = object.get())
        o->setActive(active);
}

void setAlpha(const engine::Ref<engine::Text>& text, float alpha) {
    if (auto* t = text.get())
        t->color.a = alpha;
}

// Upper case of UTF-8 text for the letters of the shipped languages: ASCII, the Latin-1 letters and
// Cyrillic. Everything else stays as it is.
std::string upperCase(const std::string& text) {
    // Each replacement keeps its two-byte length, so the result is exactly as long as the input
    // and the reserve is enough.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            continue;
        }
        // A lead byte of the form 110xxxxx starts a two-byte character. "é" is C3 A9, code 0xE9,
        // which becomes 0xC9 and is written as C3 89. The lead byte may change too: "я" is D1 8F,
        // code 0x44F, which becomes 0x42F, written D0 AF. A lead byte at the very end of the text
        // has no partner and is copied as it is.
        if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            // 0xF7 is the division sign, in the middle of the letters. 0xFF (ÿ) is left out
            // because its capital lies outside Latin-1.
            if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
                code -= 0x20;  // à .. þ
            else if (code >= 0x430 && code <= 0x44F)
                code -= 0x20;  // а .. я
            else if (code >= 0x450 && code <= 0x45F)
                code -= 0x50;  // ѐ .. џ
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
            ++i;
            continue;
        }
        // Longer sequences pass through here byte by byte: neither their lead bytes nor their
        // continuation bytes match the two-byte test.
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

std::string ButtonSaveSlot::LocalDate(int64_t saveTime) {
    // The offset is asked for the moment of the save, not for now, so a summer save keeps its hour
    // when listed in winter. With an offset of 7200 seconds, 31/12 22:30 UTC is shown as 00:30 on
    // 01/01 of the next year.
    const int64_t offset = engine::World::current().clock().localOffsetSeconds(saveTime);
    const auto utc = MyClasses::MyTime::GetTimeSinceUnixEpoch(saveTime);
    return utc.Add(MyClasses::TimeSpan::FromSeconds(offset))
        .WithKind(MyClasses::DateTimeKind::Local)
        .ToString(kDateFormat);
}

// Places count from 0 and titles from 1, so place 0 reads as game 1. The capitals are made after
// formatting, so they cover the whole localized title.
void ButtonSaveSlot::SetData(int place, int64_t saveTime, const std::string& /*language*/, bool /*cheat*/) {
    if (auto* title = mTxtGame.get())
        title->setText(upperCase(MyClasses::FormatText(
            MyClasses::MyLocalizationManager::LoadKey("_SAVE_LOAD_GAME"), {place + 1})));
    if (auto* date = mTxtDate.get())
        date->setText(LocalDate(saveTime));
    if (auto* language = mTxtLanguage.get())
        language->object().setActive(false);
    if (auto* cheat = mTxtCheat.get())
        cheat->object().setActive(false);
}

// Of the four face methods this one alone touches mObjIcon.
void ButtonSaveSlot::SetNew() {
    show(mObjNew, true);
    show(mObjEnable, false);
    show(mObjDisable, false);
    show(mObjContent, false);
    show(mObjIcon, false);
    if (auto* button = mBtnButton.get())
        button->setInteractable(true);
}

void ButtonSaveSlot::SetEnable() {
    show(mObjEnable, true);
    show(mObjNew, false);
    show(mObjDisable, false);
    show(mObjContent, false);
    if (auto* button = mBtnButton.get())
        button->setInteractable(true);
}

void ButtonSaveSlot::SetEmpty() {
    show(mObjDisable, true);
    show(mObjNew, false);
    show(mObjEnable, false);
    show(mObjContent, false);
    if (auto* button = mBtnButton.get())
        button->setInteractable(false);
}

void ButtonSaveSlot::SetInteractable(bool interactable) {
    show(mObjContent, true);
    show(mObjNew, false);
    show(mObjEnable, interactable);
    show(mObjDisable, !interactable);
    if (auto* button = mBtnButton.get())
        button->setInteractable(interactable);
    // The alpha is written in both cases, so a slot that becomes usable again gets its full
    // opacity back.
    const float alpha = interactable ? 1.0f : 0.5f;
    setAlpha(mTxtGame, alpha);
    setAlpha(mTxtDate, alpha);
    setAlpha(mTxtLanguage, alpha);
}

void ButtonSaveSlot::SetCheck(bool check) {
    show(mObjCheck, check);
}

// A mark counts only on a usable face: after SetEmpty, SetNew or SetInteractable(false) the answer
// is false even while the mark object is still active.
bool ButtonSaveSlot::IsCheck() const {
    auto* enable = mObjEnable.get();
    auto* check = mObjCheck.get();
    return enable && check && enable->activeSelf() && check->activeSelf();
}

void ButtonSaveSlot::RegisterTemplateType() {
    using Self = ButtonSaveSlot;
    engine::ComponentTypes::define<Self>("ButtonSaveSlot")
        .field("mBtnButton", &Self::mBtnButton)
        .field("mObjNew", &Self::mObjNew)
        .field("mObjEnable", &Self::mObjEnable)
        .field("mObjDisable", &Self::mObjDisable)
        .field("mObjContent", &Self::mObjContent)
        .field("mObjCheck", &Self::mObjCheck)
        .field("mObjIcon", &Self::mObjIcon)
        .field("mTxtGame", &Self::mTxtGame)
        .field("mTxtDate", &Self::mTxtDate)
        .field("mTxtLanguage", &Self::mTxtLanguage)
        .field("mTxtCheat", &Self::mTxtCheat)
        .method("SetNew", &Self::SetNew)
        .method("SetEnable", &Self::SetEnable)
        .method("SetEmpty", &Self::SetEmpty)
        .method("SetInteractable", &Self::SetInteractable)
        .method("SetCheck", &Self::SetCheck);
}

}  // namespace play
