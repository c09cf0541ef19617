// The engine's own component types as templates name them.
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/tween/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Reads the members of an object value one by one, failing on unknown ones.
template <class F>
void eachMember(const TemplateJson& j, TemplateContext& c, const char* what, F&& f) {
    // The caller's wording of what was expected goes into the message, so pass a phrase that reads
    // well after "expected".
    if (!j.is_object())
        c.fail(std::string("expected ") + what + ", not " + c.describe(j));
    // c.member holds the path of the value being read. It is saved here, extended for each key and
    // put back at the end: with "colors" on entry, the key "pressedColor" is read under
    // "colors.pressedColor". Nested calls extend the path further in the same way.
    std::string member = c.member;
    for (const auto& [key, value] : j.items()) {
        c.member = member + "." + key;
        // The callback returns false for a key it does not know and true once it has stored the
        // value. The path already ends in the key at this point, so both the failure here and one
        // raised inside the callback point at the right member.
        if (!f(key, value))
            c.fail("unknown member '" + key + "'");
    }
    // Without this the caller's next member would be reported as if it lay inside this object.
    c.member = member;
}

}  // namespace

// Reads the tints of a selectable from an object. The result starts as a default ColorBlock, so a
// template may name just the colours it changes; {"pressedColor": ...} leaves the other four
// colours and both numbers at their defaults.
template <>
struct TemplateValue<ColorBlock> {
    static ColorBlock read(const TemplateJson& j, TemplateContext& c) {
        ColorBlock b;
        eachMember(j, c, "a colour block", [&](const std::string& key, const TemplateJson& v) {
            // The five colours have one type and can share a single read through this pointer. The
            // two numbers are floats and so get their own branches below; a null pointer here
            // therefore does not yet mean that the key is unknown.
            Color* target = key == "normalColor"        ? &b.normalColor
                            : key == "highlightedColor" ? &b.highlightedColor
                            : key == "pressedColor"     ? &b.pressedColor
                            : key == "selectedColor"    ? &b.selectedColor
                            : key == "disabledColor"    ? &b.disabledColor
                                                        : nullptr;
            if (target)
                *target = TemplateValue<Color>::read(v, c);
            else if (key == "colorMultiplier")
                b.colorMultiplier = TemplateValue<float>::read(v, c);
            else if (key == "fadeDuration")
                b.fadeDuration = TemplateValue<float>::read(v, c);
            else
                return false;
            return true;
        });
        return b;
    }
};

// Reads the sprites a selectable shows in its different states. As with the colour block, keys
// that are left out keep what a default SpriteState holds.
template <>
struct TemplateValue<SpriteState> {
    static SpriteState read(const TemplateJson& j, TemplateContext& c) {
        SpriteState s;
        eachMember(j, c, "sprites by state", [&](const std::string& key, const TemplateJson& v) {
            std::shared_ptr<Sprite>* target = key == "highlightedSprite" ? &s.highlightedSprite
                                              : key == "pressedSprite"   ? &s.pressedSprite
                                              : key == "selectedSprite"  ? &s.selectedSprite
                                              : key == "disabledSprite"  ? &s.disabledSprite
                                                                         : nullptr;
            // Decided before the value is read, so a misspelt key is reported as an unknown member
            // and not as a bad sprite.
            if (!target)
                return false;
            *target = TemplateValue<std::shared_ptr<Sprite>>::read(v, c);
            return true;
        });
        return s;
    }
};

// Accepts two forms: a list of four numbers in fixed order, or an object with named sides. The
// object form may leave sides out, and these keep the RectOffset defaults.
template <>
struct TemplateValue<RectOffset> {
    static RectOffset read(const TemplateJson& j, TemplateContext& c) {
        if (j.is_array()) {
            // Rect serves only to carry four numbers here, and its field names do not mean what
            // they say: [1, 2, 3, 4] arrives as x 1, y 2, width 3, height 4 and becomes left 1,
            // right 2, top 3, bottom 4.
            Rect r = TemplateValue<Rect>::read(j, c);  // [left, right, top, bottom]
            return {r.x, r.y, r.width, r.height};
        }
        RectOffset o;
        // The description shows the list form, so someone who passes a plain number or a string
        // learns the shorter notation from the message.
        eachMember(j, c, "[left, right, top, bottom]", [&](const std::string& key, const TemplateJson& v) {
            float* target = key == "left"     ? &o.left
                            : key == "right"  ? &o.right
                            : key == "top"    ? &o.top
                            : key == "bottom" ? &o.bottom
                                              : nullptr;
            if (!target)
                return false;
            *target = TemplateValue<float>::read(v, c);
            return true;
        });
        return o;
    }
};

namespace {

// Binds what Image, RawImage and Text have in common. It is a template over the concrete type
// because a ComponentBinder<Image> and a ComponentBinder<Text> are different types; a member added
// here becomes available on all three.
template <class T>
void graphicMembers(ComponentBinder<T>& b) {
    b.field("color", &T::color).field("raycastTarget", &T::raycastTarget).field("material", &T::material);
    // The word "template" is needed because the type of b depends on T. Graphic is named as the
    // class because a pointer to an inherited method has the type of the class that declares it,
    // not of T.
    b.template property<float, Graphic>("alpha", &T::setAlpha);
}

// Binds the members shared by Selectable, Button, Toggle, Slider, Dropdown and InputField, so the
// same template keys work on each of them. The type's own members are added afterwards on the same
// binder.
template <class T>
void selectableMembers(ComponentBinder<T>& b) {
    // This one goes through its setter, while the fields after it are written directly.
    b.property("interactable", &T::setInteractable)
        .field("transition", &T::transition)
        .field("colors", &T::colors)
        .field("spriteState", &T::spriteState)
        .field("targetGraphic", &T::targetGraphic)
        .member("navigation",
                [](T& s, const TemplateJson& j, TemplateContext& c) {
                    // Navigation is read by hand because its parts are handled at two different
                    // times: the mode at once, the four neighbours in deferred calls. Keys that
                    // are absent leave the current navigation setting as it is.
                    eachMember(j, c, "{\"mode\", \"up\", \"down\", \"left\", \"right\"}",
                               [&](const std::string& key, const TemplateJson& v) {
                                   if (key == "mode") {
                                       s.navigation.mode = TemplateValue<NavigationMode>::read(v, c);
                                       return true;
                                   }
                                   // A pointer to member, not the address of a field: the write
                                   // happens in the deferred call, on the object that call is
                                   // given, so nothing here has to keep an address inside s.
                                   Ref<Selectable> Navigation::*target =
                                       key == "up"      ? &Navigation::selectOnUp
                                       : key == "down"  ? &Navigation::selectOnDown
                                       : key == "left"  ? &Navigation::selectOnLeft
                                       : key == "right" ? &Navigation::selectOnRight
                                                        : nullptr;
                                   if (!target)
                                       return false;
                                   // The neighbour may be named before it exists, so the lookup
                                   // waits in c.later(). The lambda outlives this callback and
                                   // therefore holds its own copies of target and of the JSON
                                   // value. The context is held by reference, so it must still be
                                   // alive when the deferred calls run.
                                   c.later(bindRef(&s, [target, v, &c](T& self) {
                                       self.navigation.*target = detail::resolveReference<Selectable>(v, c);
                                   }));
                                   return true;
                               });
                })
        .method("Select", &T::select);
}

// Ties the strings used in templates to the enum values. Each string is spelled like its
// enumerator, and a value added to one of these enums needs an entry here before a template can
// name it.
void defineEnums() {
    ComponentTypes::defineEnum<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                            {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                            {"WorldSpace", RenderMode::WorldSpace}});
    ComponentTypes::defineEnum<ScaleMode>({{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                           {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                                           {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}});
    ComponentTypes::defineEnum<ScreenMatchMode>({{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                 {"Expand", ScreenMatchMode::Expand},
                                                 {"Shrink", ScreenMatchMode::Shrink}});
    ComponentTypes::defineEnum<PhysicalUnit>({{"Centimeters", PhysicalUnit::Centimeters},
                                              {"Millimeters", PhysicalUnit::Millimeters},
                                              {"Inches", PhysicalUnit::Inches},
                                              {"Points", PhysicalUnit::Points},
                                              {"Picas", PhysicalUnit::Picas}});
    ComponentTypes::defineEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                            {"UpperCenter", TextAnchor::UpperCenter},
                                            {"UpperRight", TextAnchor::UpperRight},
                                            {"MiddleLeft", TextAnchor::MiddleLeft},
                                            {"MiddleCenter", TextAnchor::MiddleCenter},
                                            {"MiddleRight", TextAnchor::MiddleRight},
                                            {"LowerLeft", TextAnchor::LowerLeft},
                                            {"LowerCenter", TextAnchor::LowerCenter},
                                            {"LowerRight", TextAnchor::LowerRight}});
    ComponentTypes::defineEnum<FontStyle>({{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}});
    // "Overflow" appears in this table and in the next one. The template argument keeps them
    // apart, so the same word gives a HorizontalWrapMode or a VerticalWrapMode depending on the
    // type of the field being read.
    ComponentTypes::defineEnum<HorizontalWrapMode>(
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    ComponentTypes::defineEnum<VerticalWrapMode>(
        {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    ComponentTypes::defineEnum<SelectableTransition>({{"None", SelectableTransition::None},
                                                      {"ColorTint", SelectableTransition::ColorTint},
                                                      {"SpriteSwap", SelectableTransition::SpriteSwap}});
    ComponentTypes::defineEnum<NavigationMode>({{"None", NavigationMode::None},
                                                {"Horizontal", NavigationMode::Horizontal},
                                                {"Vertical", NavigationMode::Vertical},
                                                {"Automatic", NavigationMode::Automatic},
                                                {"Explicit", NavigationMode::Explicit}});
    // Enums nested in a component are given with their owner. "None" is also a name in the
    // SelectableTransition and NavigationMode tables, again without conflict, since each table
    // belongs to one enum type.
    ComponentTypes::defineEnum<Toggle::ToggleTransition>(
        {{"None", Toggle::ToggleTransition::None}, {"Fade", Toggle::ToggleTransition::Fade}});
    ComponentTypes::defineEnum<Slider::Direction>({{"LeftToRight", Slider::Direction::LeftToRight},
                                                   {"RightToLeft", Slider::Direction::RightToLeft},
                                                   {"BottomToTop", Slider::Direction::BottomToTop},
                                                   {"TopToBottom", Slider::Direction::TopToBottom}});
    ComponentTypes::defineEnum<InputField::ContentType>(
        {{"Standard", InputField::ContentType::Standard},
         {"IntegerNumber", InputField::ContentType::IntegerNumber},
         {"DecimalNumber", InputField::ContentType::DecimalNumber},
         {"Alphanumeric", InputField::ContentType::Alphanumeric},
         {"Name", InputField::ContentType::Name},
         {"EmailAddress", InputField::ContentType::EmailAddress},
         {"Password", InputField::ContentType::Password},
         {"Pin", InputField::ContentType::Pin}});
    ComponentTypes::defineEnum<InputField::LineType>(
        {{"SingleLine", InputField::LineType::SingleLine},
         {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
         {"MultiLineNewline", InputField::LineType::MultiLineNewline}});
    ComponentTypes::defineEnum<ScrollRect::MovementType>(
        {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
         {"Elastic", ScrollRect::MovementType::Elastic},
         {"Clamped", ScrollRect::MovementType::Clamped}});
    // These corner names also occur among the TextAnchor names, but a corner has just these four;
    // "MiddleCenter" works for childAlignment and not for startCorner.
    ComponentTypes::defineEnum<GridLayoutGroup::Corner>(
        {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
         {"UpperRight", GridLayoutGroup::Corner::UpperRight},
         {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
         {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
    ComponentTypes::defineEnum<GridLayoutGroup::Axis>(
        {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}});
    ComponentTypes::defineEnum<GridLayoutGroup::Constraint>(
        {{"Flexible", GridLayoutGroup::Constraint::Flexible},
         {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
         {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
    ComponentTypes::defineEnum<ContentSizeFitter::FitMode>(
        {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
         {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
}

// Binds what the horizontal, vertical and grid layouts share. Padding may be written in either
// RectOffset form, so [8, 8, 4, 4] and {"left": 8, "right": 8, "top": 4, "bottom": 4} mean the
// same; childAlignment takes the TextAnchor names.
template <class T>
void layoutGroupMembers(ComponentBinder<T>& b) {
    b.field("padding", &T::padding).field("childAlignment", &T::childAlignment);
}

}  // namespace

// Fills the shared ComponentTypes registry, enums first and then one entry per component. In each
// entry, field() ties a key to a data member, property() to a setter, member() to a reader of its
// own and method() to a function that can be called by name. The strings are what templates use,
// so renaming one breaks the templates that contain it, even though the C++ code still compiles.
void registerEngineComponentTypes() {
    defineEnums();

    ComponentTypes::define<Canvas>("Canvas")
        .field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("worldCamera", &Canvas::worldCamera)
        .field("planeDistance", &Canvas::planeDistance);
    ComponentTypes::define<CanvasScaler>("CanvasScaler")
        .field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("physicalUnit", &CanvasScaler::physicalUnit)
        .field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI);
    // Alpha is bound to a setter and the three flags to plain fields, so a template changes alpha
    // by the same route as code that calls setAlpha().
    ComponentTypes::define<CanvasGroup>("CanvasGroup")
        .property<float, CanvasGroup>("alpha", &CanvasGroup::setAlpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // This type and the next two have no members to set, but they still need an entry so that a
    // template can name them.
    ComponentTypes::define<GraphicRaycaster>("GraphicRaycaster");
    ComponentTypes::define<PhysicsRaycaster2D>("PhysicsRaycaster2D");
    ComponentTypes::define<RectMask2D>("RectMask2D");

    // The binder is kept in a variable because the shared helper takes it by non-const reference,
    // which a temporary cannot bind to. The component's own members then follow on the same
    // binder. The other types with shared members are built up in the same way.
    auto image = ComponentTypes::define<Image>("Image");
    graphicMembers(image);
    image.field("sprite", &Image::sprite).field("preserveAspect", &Image::preserveAspect);
    // An instruction, not a stored setting: true asks for one setNativeSize() call and false does
    // nothing. The call is deferred so that it does not depend on whether "sprite" comes before or
    // after this key in the template.
    image.member("nativeSize", [](Image& i, const TemplateJson& j, TemplateContext& c) {
        if (TemplateValue<bool>::read(j, c)) {
            c.later(bindRef(&i, &Image::setNativeSize));
        }
    });
    auto raw = ComponentTypes::define<RawImage>("RawImage");
    graphicMembers(raw);
    raw.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
    auto text = ComponentTypes::define<Text>("Text");
    graphicMembers(text);
    // The string goes through setText(), as it does when Dropdown changes its caption, while the
    // style settings are plain fields. The value type is spelled out, so the JSON is read as a
    // std::string whatever the exact parameter type of the setter.
    text.property<std::string, Text>("text", &Text::setText)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("supportRichText", &Text::supportRichText)
        .field("lineSpacing", &Text::lineSpacing)
        .field("horizontalOverflow", &Text::horizontalOverflow)
        .field("verticalOverflow", &Text::verticalOverflow);

    // Selectable can be used on its own as well, with just the shared members.
    auto selectable = ComponentTypes::define<Selectable>("Selectable");
    selectableMembers(selectable);
    auto button = ComponentTypes::define<Button>("Button");
    selectableMembers(button);
    // The event and the function are separate entries: "onClick" sets what a click leads to, and
    // "Press" lets press() be called by name.
    button.field("onClick", &Button::onClick).method("Press", &Button::press);
    auto toggle = ComponentTypes::define<Toggle>("Toggle");
    selectableMembers(toggle);
    // The starting state uses the setter without notification, so that building a toggle does not
    // count as a change by the user. The callable "SetIsOn" is bound to the ordinary setter
    // instead. Slider, Dropdown and InputField make the same choice for their starting values.
    toggle.property("isOn", &Toggle::setIsOnWithoutNotify)
        .field("toggleTransition", &Toggle::toggleTransition)
        .field("graphic", &Toggle::graphic)
        .member("group",
                [](Toggle& t, const TemplateJson& j, TemplateContext& c) {
                    // The group may be another object of the same template, so it is looked up
                    // later, like the navigation neighbours. It then goes through setGroup() and
                    // not into a field. The JSON is copied into the lambda because j is only a
                    // reference parameter of the reader.
                    c.later(bindRef(&t, [j, &c](Toggle& self) {
                        self.setGroup(detail::resolveReference<ToggleGroup>(j, c));
                    }));
                })
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("SetIsOn", &Toggle::setIsOn);
    ComponentTypes::define<ToggleGroup>("ToggleGroup")
        .field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .method("SetAllTogglesOff", &ToggleGroup::setAllTogglesOff);
    auto slider = ComponentTypes::define<Slider>("Slider");
    selectableMembers(slider);
    // The range and the value are separate keys. "value" is applied without notification, whereas
    // "SetValue" is the entry for calls made by name.
    slider.field("direction", &Slider::direction)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .property<float, Slider>("value", &Slider::setValueWithoutNotify)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::setValue);
    auto dropdown = ComponentTypes::define<Dropdown>("Dropdown");
    selectableMembers(dropdown);
    // The setter behind "value" clamps to the options present at that moment, so the options have
    // to be in place first: with three options 2 stays 2, with none it becomes 0. "SetValue"
    // clamps in the same way but also invokes onValueChanged when the index changes.
    dropdown
        .member("options",
                [](Dropdown& d, const TemplateJson& j, TemplateContext& c) {
                    // The list may mix both forms, as in ["Low", {"text": "High"}]. An empty list
                    // is accepted and leaves the dropdown without options.
                    if (!j.is_array())
                        c.fail("expected a list of option texts or {\"text\", \"image\"}");
                    // The template's list replaces existing options and is not appended to them.
                    // The vector is emptied directly, so unlike clearOptions() this keeps the
                    // chosen index and does not redraw the caption; that happens at the next
                    // refreshShownValue(), for instance from onEnable().
                    d.options.clear();
                    for (const auto& o : j) {
                        // A bare string is short for an option with text and no picture.
                        if (o.is_string()) {
                            d.options.push_back({o.get<std::string>(), nullptr});
                            continue;
                        }
                        // Starts with empty text and no image, so either key may be left out. An
                        // element that is neither a string nor an object is turned down by
                        // eachMember().
                        Dropdown::OptionData option;
                        eachMember(o, c, "an option", [&](const std::string& key, const TemplateJson& v) {
                            if (key == "text")
                                option.text = TemplateValue<std::string>::read(v, c);
                            else if (key == "image")
                                option.image = TemplateValue<std::shared_ptr<Sprite>>::read(v, c);
                            else
                                return false;
                            return true;
                        });
                        d.options.push_back(std::move(option));
                    }
                })
        .property<int, Dropdown>("value", &Dropdown::setValueWithoutNotify)
        .field("captionText", &Dropdown::captionText)
        .field("captionImage", &Dropdown::captionImage)
        .field("itemHeight", &Dropdown::itemHeight)
        .field("listColor", &Dropdown::listColor)
        .field("itemTextColor", &Dropdown::itemTextColor)
        .field("itemFontSize", &Dropdown::itemFontSize)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .method("Show", &Dropdown::show)
        .method("Hide", &Dropdown::hide)
        .method("SetValue", &Dropdown::setValue);
    auto input = ComponentTypes::define<InputField>("InputField");
    selectableMembers(input);
    // The starting text is set without notification. The content and line types are given by the
    // names in the tables above, for example "Password" or "SingleLine".
    input.property<std::string, InputField>("text", &InputField::setTextWithoutNotify)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("contentType", &InputField::contentType)
        .field("lineType", &InputField::lineType)
        .field("readOnly", &InputField::readOnly)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .method("ActivateInputField", &InputField::activateInputField);
    // The keys "onBeginDrag" and "onEndDrag" lead to the fields onBeginDragEvent and
    // onEndDragEvent. Template names need not match the C++ names, so look here before searching
    // the class for a key.
    ComponentTypes::define<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .field("onBeginDrag", &ScrollRect::onBeginDragEvent)
        .field("onEndDrag", &ScrollRect::onEndDragEvent)
        .method("SetHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition)
        .method("SetVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition)
        .method("StopMovement", &ScrollRect::stopMovement);

    // The two layouts are separate types and need a binder each, even though they end up with the
    // same keys.
    auto horizontal = ComponentTypes::define<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    auto vertical = ComponentTypes::define<VerticalLayoutGroup>("VerticalLayoutGroup");
    layoutGroupMembers(horizontal);
    layoutGroupMembers(vertical);
    // These five members are listed once per layout because layoutGroupMembers() also serves the
    // grid, which has no such child settings here. A change to this list usually belongs in the
    // vertical one below as well.
    horizontal.field("spacing", &HorizontalLayoutGroup::spacing)
        .field("childControlWidth", &HorizontalLayoutGroup::childControlWidth)
        .field("childControlHeight", &HorizontalLayoutGroup::childControlHeight)
        .field("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth)
        .field("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight);
    vertical.field("spacing", &VerticalLayoutGroup::spacing)
        .field("childControlWidth", &VerticalLayoutGroup::childControlWidth)
        .field("childControlHeight", &VerticalLayoutGroup::childControlHeight)
        .field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth)
        .field("childForceExpandHeight", &VerticalLayoutGroup::childForceExpandHeight);
    // Shares padding and alignment with the other layouts. Its "startAxis" and "constraint" take
    // the names from the grid's own enum tables, such as "Vertical" and "FixedColumnCount".
    auto grid = ComponentTypes::define<GridLayoutGroup>("GridLayoutGroup");
    layoutGroupMembers(grid);
    grid.field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("startCorner", &GridLayoutGroup::startCorner)
        .field("startAxis", &GridLayoutGroup::startAxis)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount);
    // Each axis has its own mode, so a template can fit the height to the content and leave the
    // width alone: {"verticalFit": "PreferredSize"}.
    ComponentTypes::define<ContentSizeFitter>("ContentSizeFitter")
        .field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .field("verticalFit", &ContentSizeFitter::verticalFit);
    ComponentTypes::define<LayoutElement>("LayoutElement")
        .field("ignoreLayout", &LayoutElement::ignoreLayout)
        .field("preferredWidth", &LayoutElement::preferredWidth)
        .field("preferredHeight", &LayoutElement::preferredHeight);

    ComponentTypes::define<EventSystem>("EventSystem")
        .field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .member("firstSelected", [](EventSystem& e, const TemplateJson& j, TemplateContext& c) {
            // Resolves to a SceneObject, where the navigation neighbours resolve to a Selectable
            // component. It is deferred for the same reason: the object to select may come later
            // in the template than the event system.
            c.later(bindRef(&e, [j, &c](EventSystem& self) {
                self.setFirstSelectedGameObject(detail::resolveReference<SceneObject>(j, c));
            }));
        });
    ComponentTypes::define<StandaloneInputModule>("StandaloneInputModule")
        .field("inputActionsPerSecond", &StandaloneInputModule::inputActionsPerSecond)
        .field("repeatDelay", &StandaloneInputModule::repeatDelay)
        .field("stickDeadZone", &StandaloneInputModule::stickDeadZone)
        .field("submitButton", &StandaloneInputModule::submitButton)
        .field("cancelButton", &StandaloneInputModule::cancelButton);

    ComponentTypes::define<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
    ComponentTypes::define<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("material", &SpriteRenderer::material);
    // Has no keys here, so a template can add the component but cannot set anything on it by this
    // entry.
    ComponentTypes::define<MeshFilter>("MeshFilter");
    ComponentTypes::define<MeshRenderer>("MeshRenderer")
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("material", &MeshRenderer::material)
        .field("sortingOrder", &MeshRenderer::sortingOrder);
    // Binds fields only and no methods, so a template can describe the effect and whether it plays
    // on awake, but this entry offers no function to call by name.
    ComponentTypes::define<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("burstTime", &ParticleSystem::burstTime)
        .field("maxParticles", &ParticleSystem::maxParticles);
    // The two colliders share "offset" and "isTrigger" but have no common helper, so a member
    // meant for both has to be added to both entries. They differ in their extent: a single radius
    // here, a size for the box.
    ComponentTypes::define<CircleCollider2D>("CircleCollider2D")
        .field("offset", &CircleCollider2D::offset)
        .field("isTrigger", &CircleCollider2D::isTrigger)
        .field("radius", &CircleCollider2D::radius);
    ComponentTypes::define<BoxCollider2D>("BoxCollider2D")
        .field("offset", &BoxCollider2D::offset)
        .field("isTrigger", &BoxCollider2D::isTrigger)
        .field("size", &BoxCollider2D::size);
}

}  // namespace engine
