#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/graphics/RichText.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// ---- Dropdown ------------------------------------------------------------------------------------

void Dropdown::setValue(int v) {
    set(v, true);
}
void Dropdown::setValueWithoutNotify(int v) {
    set(v, false);
}

void Dropdown::set(int v, bool notify) {
    v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == value_) {
        refreshShownValue();
        return;
    }
    value_ = v;
    refreshShownValue();
    if (notify)
        onValueChanged.invoke(value_);
}

void Dropdown::refreshShownValue() {
    const OptionData* shown =
        value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
    if (Text* caption = captionText.get())
        caption->setText(shown ? shown->text : "");
    if (Image* picture = captionImage.get()) {
        picture->sprite = shown ? shown->image : nullptr;
    }
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        options.push_back({t, nullptr});
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options.clear();
    value_ = 0;
    refreshShownValue();
}

void Dropdown::onEnable() {
    Selectable::onEnable();
    refreshShownValue();
}

void Dropdown::onDisable() {
    hide();
    Selectable::onDisable();
}

namespace {
SceneObject& layer(std::string name, SceneObject& parent, int order) {
    SceneObject& o = SceneObject::create(std::move(name), &parent);
    RectTransform::of(o);
    auto& canvas = o.addComponent<Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = order;
    o.addComponent<GraphicRaycaster>();
    return o;
}
}  // namespace

void Dropdown::show() {
    if (isExpanded() || !isActiveAndEnabled() || !isInteractable())
        return;
    Canvas* canvas = nullptr;
    for (SceneObject* o = &object(); o && !canvas; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled())
            canvas = c;
    if (!canvas)
        return;

    // A clear cover over the whole canvas catches clicks beside the list.
    SceneObject& blocker = layer("Blocker", canvas->rootCanvas()->object(), 29999);
    RectTransform::of(blocker).stretchToParent();
    blocker.addComponent<Image>().color = Color::clear();
    blocker.addComponent<Button>().onClick.addListener([this] { hide(); });
    blocker_ = &blocker;

    SceneObject& list = layer("Dropdown List", object(), 30000);
    auto& rt = RectTransform::of(list);
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {0, itemHeight * static_cast<float>(options.size())};
    rt.setAnchoredPosition({0, 0});
    list.addComponent<Image>().color = listColor;
    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject& item = SceneObject::create("Item " + std::to_string(i), &list);
        auto& irt = RectTransform::of(item);
        irt.setInsetAndSizeFromParentEdge(RectEdge::Top, itemHeight * static_cast<float>(i), itemHeight);
        irt.anchorMin.x = 0;
        irt.anchorMax.x = 1;
        irt.sizeDelta.x = 0;
        item.addComponent<Image>().color = listColor;
        int index = static_cast<int>(i);
        item.addComponent<Button>().onClick.addListener([this, index] {
            setValue(index);
            hide();
        });
        SceneObject& label = SceneObject::create("Item Label", &item);
        RectTransform::of(label).stretchToParent();
        auto& text = label.addComponent<Text>();
        text.setText(options[i].text);
        text.color = itemTextColor;
        text.fontSize = itemFontSize;
        text.alignment = TextAnchor::MiddleLeft;
        text.raycastTarget = false;
    }
    list_ = &list;
}

void Dropdown::hide() {
    for (Ref<SceneObject>* part : {&list_, &blocker_})
        if (SceneObject* o = part->get()) {
            o->setActive(false);
            world().destroy(*o);
            part->reset();
        }
}

void Dropdown::onPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::onSubmit(BaseEventData&) {
    show();
}
void Dropdown::onCancel(BaseEventData&) {
    hide();
}

// ---- InputField ----------------------------------------------------------------------------------

void InputField::setText(std::string t) {
    set(std::move(t), true);
}
void InputField::setTextWithoutNotify(std::string t) {
    set(std::move(t), false);
}

void InputField::set(std::string t, bool notify) {
    if (!multiLine())
        std::erase(t, '\n');
    if (characterLimit > 0) {
        std::u32string chars = decodeUtf8(t);
        if (chars.size() > static_cast<size_t>(characterLimit))
            t = encodeUtf8(chars.substr(0, characterLimit));
    }
    if (t == text_)
        return;
    text_ = std::move(t);
    updateLabel();
    if (notify)
        onValueChanged.invoke(text_);
}

void InputField::updateLabel() {
    if (Text* label = textComponent.get()) {
        bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
        label->supportRichText = false;
        label->setText(masked ? std::string(decodeUtf8(text_).size(), asteriskChar) : text_);
    }
    if (Graphic* hint = placeholder.get())
        hint->setEnabled(text_.empty());
}

void InputField::onEnable() {
    Selectable::onEnable();
    updateLabel();
}

void InputField::onDisable() {
    deactivateInputField();
    Selectable::onDisable();
}

void InputField::activateInputField() {
    if (!isActiveAndEnabled() || !isInteractable() || readOnly)
        return;
    focused_ = true;
}

void InputField::deactivateInputField() {
    if (!focused_)
        return;
    focused_ = false;
    onEndEdit.invoke(text_);
}

bool InputField::accepts(char32_t c, const std::u32string& current) const {
    auto digit = [](char32_t ch) { return ch >= U'0' && ch <= U'9'; };
    auto letter = [](char32_t ch) {
        return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') || ch > 0x7F;
    };
    if (c == U'\n')
        return multiLine();
    if (c < 0x20)
        return false;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Pin:
            return digit(c);
        case ContentType::IntegerNumber:
            return digit(c) || (c == U'-' && current.empty());
        case ContentType::DecimalNumber:
            return digit(c) || (c == U'-' && current.empty()) ||
                   (c == U'.' && current.find(U'.') == std::u32string::npos);
        case ContentType::Alphanumeric:
            return digit(c) || letter(c);
        case ContentType::Name:
            return letter(c) || c == U'\'' || (c == U' ' && !current.empty() && current.back() != U' ');
        case ContentType::EmailAddress:
            if (c == U'@')
                return current.find(U'@') == std::u32string::npos;
            return digit(c) || letter(c) ||
                   std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.").find(c) != std::u32string::npos;
    }
    return false;
}

void InputField::insertText(std::string_view typed) {
    if (readOnly)
        return;
    std::u32string current = decodeUtf8(text_);
    for (char32_t c : decodeUtf8(typed)) {
        if (characterLimit > 0 && current.size() >= static_cast<size_t>(characterLimit))
            break;
        if (!accepts(c, current))
            continue;
        if (contentType == ContentType::Name && (current.empty() || current.back() == U' ') && c >= U'a' &&
            c <= U'z')
            c = c - U'a' + U'A';
        current.push_back(c);
    }
    set(encodeUtf8(current), true);
}

void InputField::deleteBackward() {
    if (readOnly)
        return;
    std::u32string current = decodeUtf8(text_);
    if (current.empty())
        return;
    current.pop_back();
    set(encodeUtf8(current), true);
}

namespace {
// The character a key types on a US keyboard, or 0.
char typedBy(KeyCode key, bool shift) {
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
        return static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(KeyCode::A)));
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9)) {
        int d = k - static_cast<int>(KeyCode::Alpha0);
        return shift ? ")!@#$%^&*("[d] : static_cast<char>('0' + d);
    }
    switch (key) {
        case KeyCode::Space:
            return ' ';
        case KeyCode::Minus:
            return shift ? '_' : '-';
        case KeyCode::Equals:
            return shift ? '+' : '=';
        case KeyCode::Comma:
            return shift ? '<' : ',';
        case KeyCode::Period:
            return shift ? '>' : '.';
        case KeyCode::Slash:
            return shift ? '?' : '/';
        default:
            return 0;
    }
}
}  // namespace

void InputField::onUpdateSelected(BaseEventData& data) {
    if (!focused_)
        return;
    InputSystem& input = InputSystem::of(world());
    if (input.wasKeyPressed(KeyCode::Escape)) {
        deactivateInputField();
        data.use();
        return;
    }
    bool shift = input.isKeyHeld(KeyCode::LeftShift) || input.isKeyHeld(KeyCode::RightShift);
    std::string typed;
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
        auto key = static_cast<KeyCode>(k);
        if (!input.wasKeyPressed(key))
            continue;
        if (key == KeyCode::Backspace) {
            insertText(typed);
            typed.clear();
            deleteBackward();
        } else if (key == KeyCode::Return || key == KeyCode::KeypadEnter) {
            if (lineType == LineType::MultiLineNewline) {
                typed.push_back('\n');
            } else {
                insertText(typed);
                typed.clear();
                deactivateInputField();
            }
        } else if (char c = typedBy(key, shift)) {
            typed.push_back(c);
        }
    }
    insertText(typed);
    data.use();
}

void InputField::onPointerClick(PointerEventData& data) {
    if (data.button == PointerButton::Left)
        activateInputField();
}

void InputField::onSubmit(BaseEventData&) {
    if (!focused_)
        activateInputField();
}

void InputField::onSelect(BaseEventData& data) {
    Selectable::onSelect(data);
    activateInputField();
}

void InputField::onDeselect(BaseEventData& data) {
    deactivateInputField();
    Selectable::onDeselect(data);
}

}  // namespace engine
