/*
 * Builds a control's look from a template and routes texts and click handlers into the built
 * parts. Each template part is first read into a StylePartPlan, cached on the part itself, and
 * buildPart then applies that plan to a fresh control. A pending flag drives the work:
 * setStyleLookup raises it and builds at once, while a deferred lookup waits until
 * applyStyleLookup, findStyleObject or a data slot needs the parts. The built top-level parts are
 * remembered in FStyleChildren, which is what a later lookup deletes and what name searches walk.
 */
#include "Packages/UI/Q3XUIStyledControl.h"

#include <gtkmm.h>

#include <cstdlib>
#include <optional>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::ui {

namespace styled_control_detail {

// Names are matched exactly, case included. One that is not listed leaves the plan's alignment
// unset, so the part keeps the alignment its control was constructed with.
const std::pair<const char*, Align> AlignNames[] = {{"None", Align::None},
                                                    {"Top", Align::Top},
                                                    {"Left", Align::Left},
                                                    {"Right", Align::Right},
                                                    {"Bottom", Align::Bottom},
                                                    {"MostTop", Align::MostTop},
                                                    {"MostBottom", Align::MostBottom},
                                                    {"MostLeft", Align::MostLeft},
                                                    {"MostRight", Align::MostRight},
                                                    {"Client", Align::Client},
                                                    {"Contents", Align::Contents},
                                                    {"Center", Align::Center},
                                                    {"VertCenter", Align::VertCenter},
                                                    {"HorzCenter", Align::HorzCenter},
                                                    {"Horizontal", Align::Horizontal},
                                                    {"Vertical", Align::Vertical},
                                                    {"Fit", Align::Fit}};

// Reads the leading number and ignores what follows; a text that starts with no number gives 0.
float Number(const std::string& AText) { return std::strtof(AText.c_str(), nullptr); }

using PartMaker = Control* (*)(Object*);

// A constructor has no address to put in a table, so each kind gets an instance of this function
// instead.
template <class T>
Control* MakeOf(Object* AOwner) {
  return new T(AOwner);
}

// A panel with a look of its own: its style lookup can change (a hover
// look) while the parts built into it from the outer template stay.
Control* MakeStyledPanel(Object* AOwner) {
  auto* panel = new StyledControl(AOwner);
  panel->setHitTest(true);
  return panel;
}

// The maker of a part kind; null for an unknown kind.
PartMaker MakerOf(const std::string& AKind) {
  // "Label" and "Text" are two names for the same control. A kind added here also needs its
  // properties handled in StylePartPlan and buildPart if it has any beyond the common ones.
  static const std::pair<const char*, PartMaker> kMakers[] = {
      {"Layout", MakeOf<Layout>},       {"Panel", MakeOf<Panel>},
      {"Rectangle", MakeOf<Rectangle>}, {"Label", MakeOf<Label>},
      {"Text", MakeOf<Label>},          {"Button", MakeOf<Button>},
      {"Path", MakeOf<Path>},           {"Circle", MakeOf<Circle>},
      {"RoundRect", MakeOf<RoundRect>}, {"Image", MakeOf<Image>},
      {"CheckBox", MakeOf<CheckBox>},   {"StyledButton", MakeOf<StyledButton>},
      {"StyledPanel", MakeStyledPanel}, {"AniIndicator", MakeOf<AniIndicator>},
      {"HtmlPanel", MakeOf<HtmlLabel>}};
  for (const auto& [kind, maker] : kMakers)
    if (AKind == kind) return maker;
  return nullptr;
}

void AddCssClass(Control& AControl, const std::string& AClass) {
  static_cast<Gtk::Widget*>(Glib::wrap(static_cast<GtkWidget*>(AControl.gtkWidget())))
      ->get_style_context()
      ->add_class(AClass);
}

// False means that the control is neither a label nor a button and the text went nowhere; setSlot
// turns that into a warning, while buildPart ignores it.
bool SetText(Control* AControl, const std::string& AText) {
  if (auto* label = dynamic_cast<Label*>(AControl)) {
    label->setText(AText);
    return true;
  }
  if (auto* button = dynamic_cast<Button*>(AControl)) {
    button->setText(AText);
    return true;
  }
  return false;
}

// A part's properties read into values once: every row of a list builds
// the same template, and reading each property by its path per row made the
// rows slow.
std::optional<float> NumberAt(const StylePart& APart, const char* APath) {
  // An absent property stays nullopt, which differs from a written 0: buildPart leaves the
  // control's default alone for the first and sets 0 for the second.
  const std::string* v = APart.property(APath);
  return v ? std::optional<float>(Number(*v)) : std::nullopt;
}

std::optional<AlphaColor> ColorAt(const StylePart& APart, const char* APath) {
  const std::string* v = APart.property(APath);
  // A colour that is present but unreadable becomes 0, which is fully transparent, and still
  // counts as set.
  return v ? std::optional<AlphaColor>(ParseStyleColor(*v).value_or(0)) : std::nullopt;
}

std::optional<std::string> TextAt(const StylePart& APart, const char* APath) {
  const std::string* v = APart.property(APath);
  return v ? std::optional<std::string>(*v) : std::nullopt;
}

}  // namespace styled_control_detail

// The typed form of one StylePart. An empty optional means that the template does not mention the
// property, so buildPart must not touch it.
struct StylePartPlan {
  std::string templateName;  // the template it was read for
  bool animation = false;
  styled_control_detail::PartMaker maker = nullptr;
  std::string cssClass;
  std::optional<Align> align;
  std::optional<float> width, height, x, y;
  std::optional<float> margins[4], padding[4];  // left, top, right, bottom
  std::optional<bool> visible, hitTest;
  std::optional<float> opacity, strokeThickness, duration;
  std::optional<std::string> text, fillStyleLookup, data, dataStyleLookup;
  std::optional<AlphaColor> fill, stroke, startValue, stopValue;
  std::optional<Path::WrapMode> wrapMode;
  std::optional<std::string> propertyName, trigger, triggerInverse;
  std::optional<bool> loop, autoReverse;

  StylePartPlan(const StylePart& APart, const std::string& ATemplate) : templateName(ATemplate) {
    using namespace styled_control_detail;
    // An animation has its own small set of properties and no geometry, so the rest of the plan
    // stays unset; buildPart returns early for it in the same way.
    if (APart.kind == "ColorAnimation") {
      animation = true;
      propertyName = TextAt(APart, "PropertyName");
      startValue = ColorAt(APart, "StartValue");
      stopValue = ColorAt(APart, "StopValue");
      duration = NumberAt(APart, "Duration");
      trigger = TextAt(APart, "Trigger");
      triggerInverse = TextAt(APart, "TriggerInverse");
      if (auto* v = APart.property("Loop")) loop = *v == "True" || *v == "true";
      if (auto* v = APart.property("AutoReverse")) autoReverse = *v == "True" || *v == "true";
      return;
    }
    maker = MakerOf(APart.kind);
    // The class name combines template and part, which is why a plan is valid for one template
    // name only. Unnamed parts get no class.
    if (!APart.name.empty()) cssClass = PartCssClass(ATemplate, APart.name);
    if (auto* v = APart.property("Align"))
      for (const auto& [name, value] : AlignNames)
        if (*v == name) align = value;
    width = NumberAt(APart, "Width");
    height = NumberAt(APart, "Height");
    x = NumberAt(APart, "Position.X");
    y = NumberAt(APart, "Position.Y");
    // The order must match the indices SidesOf reads: i = 1 looks up "Margins.Top" and
    // "Padding.Top" and fills slot 1, the top side.
    static const char* const kSides[] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
      margins[i] = NumberAt(APart, (std::string("Margins.") + kSides[i]).c_str());
      padding[i] = NumberAt(APart, (std::string("Padding.") + kSides[i]).c_str());
    }
    // The defaults of the two flags differ: any value but "False" or "false" means visible, while
    // HitTest is on only for "True" or "true".
    if (auto* v = APart.property("Visible")) visible = *v != "False" && *v != "false";
    if (auto* v = APart.property("HitTest")) hitTest = *v == "True" || *v == "true";
    opacity = NumberAt(APart, "Opacity");
    text = TextAt(APart, "Text");
    fill = ColorAt(APart, "Fill.Color");
    stroke = ColorAt(APart, "Stroke.Color");
    strokeThickness = NumberAt(APart, "Stroke.Thickness");
    fillStyleLookup = TextAt(APart, "Fill.StyleLookup");
    data = TextAt(APart, "Data.Data");
    dataStyleLookup = TextAt(APart, "Data.StyleLookup");
    // Any value other than "Fit" and "Original", a misspelt one included, selects Stretch.
    if (auto* v = APart.property("WrapMode"))
      wrapMode = *v == "Fit"        ? Path::WrapMode::Fit
                 : *v == "Original" ? Path::WrapMode::Original
                                    : Path::WrapMode::Stretch;
  }
};

namespace styled_control_detail {

const StylePartPlan& PlanOf(const StylePart& APart, const std::string& ATemplate) {
  // Makes the plan at the first build and again if the part is built under another template name,
  // since the CSS class would differ. The returned reference lives only as long as the part keeps
  // this plan.
  if (!APart.plan || APart.plan->templateName != ATemplate)
    APart.plan = std::make_shared<const StylePartPlan>(APart, ATemplate);
  return *APart.plan;
}

// The four sides of a plan over ABounds.
Bounds SidesOf(const std::optional<float> (&ASides)[4], Bounds ABounds) {
  // Only the sides the template gives are replaced: a plan with just Left = 8 over {1, 2, 3, 4}
  // gives {8, 2, 3, 4}.
  if (ASides[0]) ABounds.left = *ASides[0];
  if (ASides[1]) ABounds.top = *ASides[1];
  if (ASides[2]) ABounds.right = *ASides[2];
  if (ASides[3]) ABounds.bottom = *ASides[3];
  return ABounds;
}

}  // namespace styled_control_detail

// Nothing is built yet, as no lookup is pending. Registering lets a switch of the active style
// find this control.
StyledControl::StyledControl(Object* AOwner) : Control(AOwner) {
  impl().panel->setDrawsStyle(true);
  styled_control_detail::AddCssClass(*this, StyledRootClass);
  StyleBook::registerControl(this);
}

StyledControl::~StyledControl() {
  // Unregistered first, so that the style book no longer holds a control whose parts are going
  // away. The contents are destroyed here, while the members of this class still exist.
  StyleBook::unregisterControl(this);
  // Never undone, as in Control's destructor: no realign of the parts left
  // each time one goes (a row of a list has many).
  beginUpdate();
  destroyContents();
}

void StyledControl::setStyleLookup(const std::string& ALookup) {
  // The name is not compared with the old one: setting the same name again rebuilds the parts.
  FStyleLookup = ALookup;
  needStyleLookup();
  applyStyleLookup();
}

void StyledControl::applyStyleLookup() {
  // Makes repeated calls cheap, so any method that needs the parts can call this first.
  if (!FNeedLookup) return;
  // Cleared before the build because styleApplied and the handler may search for parts, which
  // calls this method again; with the flag still set that would recurse without end.
  FNeedLookup = false;
  // A part that was already destroyed elsewhere leaves an empty reference, and deleting null does
  // nothing.
  for (const WeakRef<Object>& child : FStyleChildren) delete child.get();
  FStyleChildren.clear();
  Control::setStyleName(FStyleLookup);
  const StylePart* templ = StyleBook::activeStyle().findTemplate(FStyleLookup);
  if (!templ) {
    // An empty name is a valid way to have no style, so only a non-empty one is worth a warning.
    if (!FStyleLookup.empty())
      LogHook()->LogWarning(this, "Style \"%s\" is not in the active style", {FStyleLookup});
  } else {
    beginUpdate();
    // Marks where the style children begin, since children added by code must survive the next
    // lookup. With two of those present, before is 2 and only the children from index 2 on are
    // recorded. Nested parts are not listed; they are reached through their parents.
    const size_t before = childCount();
    std::vector<WeakRef<Control>> built;
    for (const StylePart& part : templ->children) buildPart(part, *this, templ->name, built);
    for (size_t i = before; i < childCount(); ++i) FStyleChildren.push_back(children()[i]);
    // The updates end from the top down, each part once its parent has
    // placed it: every part is aligned once, at its final size (ended from
    // the bottom up, a part would be aligned again for each of its parents).
    endUpdate();
    for (const WeakRef<Control>& ref : built)
      if (Control* c = ref.get()) c->endUpdate();
  }
  // This and the handler run even when no template was found, so code in them must cope with
  // missing parts.
  styleApplied();
  if (onApplyStyleLookup) App::guarded([this] { onApplyStyleLookup(this); });
}

void StyledControl::buildPart(const StylePart& APart, Control& AParent, const std::string& ATemplate,
                              std::vector<WeakRef<Control>>& ABuilt) {
  using namespace styled_control_detail;
  // The plan is shared by every control built from this part, so it is only read here; what
  // differs per control is set on the control later.
  const StylePartPlan& plan = PlanOf(APart, ATemplate);
  if (plan.animation) {
    // Animations attach to the part that contains them and are not added to ABuilt, as they have
    // no update to end. Blocks nested in an animation are not built.
    auto* anim = new ColorAnimation(&AParent);
    anim->setParent(&AParent);
    if (plan.propertyName) anim->setPropertyName(*plan.propertyName);
    if (plan.startValue) anim->setStartValue(*plan.startValue);
    if (plan.stopValue) anim->setStopValue(*plan.stopValue);
    if (plan.duration) anim->setDuration(*plan.duration);
    if (plan.trigger) anim->setTrigger(*plan.trigger);
    if (plan.triggerInverse) anim->setTriggerInverse(*plan.triggerInverse);
    if (plan.loop) anim->setLoop(*plan.loop);
    if (plan.autoReverse) anim->setAutoReverse(*plan.autoReverse);
    anim->setName(APart.name);
    return;
  }
  Control* c = plan.maker ? plan.maker(&AParent) : nullptr;
  if (!c) {
    LogHook()->LogWarning(this, "Style \"%s\": part kind \"%s\" is unknown, a layout stands in",
                          {ATemplate, APart.kind});
    c = new Layout(&AParent);
  }
  // Its update ends once the whole template is built (see applyStyleLookup).
  c->beginUpdate();
  // Added before the recursion below, so a parent precedes its children in ABuilt; the top-down
  // ending of the updates relies on that order.
  ABuilt.emplace_back(c);
  c->setParent(&AParent);
  c->setName(APart.name);
  // The name serves findStyleObject and the class serves the generated CSS.
  if (!APart.name.empty()) {
    c->Object::setStyleName(APart.name);
    AddCssClass(*c, plan.cssClass);
  }
  if (plan.align) c->setAlign(*plan.align);
  // Starts from the control's own size so that one dimension can be given alone: a StyledButton
  // part begins at 80 by 22, and Height = 30 alone makes it 80 by 30. Position works the same way.
  SizeF size = c->size();
  if (plan.width) size.width = *plan.width;
  if (plan.height) size.height = *plan.height;
  c->setSize(size);
  PointF pos = c->position();
  if (plan.x) pos.x = *plan.x;
  if (plan.y) pos.y = *plan.y;
  c->setPosition(pos);
  c->setMargins(SidesOf(plan.margins, c->margins()));
  c->setPadding(SidesOf(plan.padding, c->padding()));
  if (plan.visible) c->setVisible(*plan.visible);
  if (plan.hitTest) c->setHitTest(*plan.hitTest);
  if (plan.opacity) c->setOpacity(*plan.opacity);
  // The result is dropped: a Text property on a kind without text has no effect and is not logged.
  if (plan.text) SetText(c, *plan.text);
  if (auto* rect = dynamic_cast<Rectangle*>(c)) {
    if (plan.fill) rect->setFillColor(*plan.fill);
    if (plan.stroke) rect->setStrokeColor(*plan.stroke);
    if (plan.strokeThickness) rect->setStrokeThickness(*plan.strokeThickness);
  }
  if (auto* shape = dynamic_cast<Shape*>(c)) {
    if (plan.fill) shape->setFillColor(*plan.fill);
    if (plan.stroke) shape->setStrokeColor(*plan.stroke);
    if (plan.strokeThickness) shape->setStrokeThickness(*plan.strokeThickness);
    // Unlike the plain colours, a fill named by style reaches only controls that are a Shape.
    if (plan.fillStyleLookup) shape->setFillStyleLookup(*plan.fillStyleLookup);
  }
  if (auto* path = dynamic_cast<Path*>(c)) {
    if (plan.data) path->setData(*plan.data);
    if (plan.dataStyleLookup) path->setDataStyleLookup(*plan.dataStyleLookup);
    if (plan.wrapMode) path->setWrapMode(*plan.wrapMode);
  }
  // Children get the outer template's name, so their CSS classes belong to that template however
  // deep they sit.
  for (const StylePart& child : APart.children) buildPart(child, *c, ATemplate, ABuilt);
}

Object* StyledControl::findStyleObject(const std::string& AName) {
  // Builds a deferred style on demand, so a search never misses parts that are merely pending.
  applyStyleLookup();
  for (const WeakRef<Object>& ref : FStyleChildren) {
    Object* child = ref.get();
    if (!child) continue;
    // Each top-level part is checked and then its whole subtree before the next one, so with
    // duplicate names the first in that order wins. Children that code added directly to this
    // control are not searched.
    if (child->name() == AName) return child;
    if (Object* found = child->findByName(AName)) return found;
  }
  return nullptr;
}

// Callers pass either a text or a handler and null for the other. The value goes only into the
// part and is not kept here, so after a rebuild it must be set again, for example from
// onApplyStyleLookup.
void StyledControl::setSlot(const std::string& AName, const std::string* AText,
                            const NotifyHandler* AHandler) {
  std::string target = AName;
  // A slot the template declares is translated to its target; any other name is taken as the
  // target itself. With "StylesData.Caption = 'text.Text'", the name "Caption" becomes part "text"
  // and property "Text".
  if (const StylePart* templ = StyleBook::activeStyle().findTemplate(FStyleLookup))
    if (const std::string* slot = templ->property("StylesData." + AName)) target = *slot;
  // Splits at the first dot. Without a dot, substr takes the whole text as the part name and the
  // property stays empty, which means the text or the click depending on what was passed.
  const size_t dot = target.find('.');
  const std::string partName = target.substr(0, dot);
  const std::string prop = dot == std::string::npos ? std::string() : target.substr(dot + 1);
  auto* part = dynamic_cast<Control*>(findStyleObject(partName));
  bool done = false;
  if (part && AText && (prop.empty() || prop == "Text")) done = styled_control_detail::SetText(part, *AText);
  if (part && AHandler && (prop.empty() || prop == "OnClick")) {
    // Replaces any click handler the part already had.
    part->onClick = *AHandler;
    done = true;
  }
  // Reached when the part is missing, when the property is not one handled above, or when a text
  // was sent to a part that cannot show it.
  if (!done) LogHook()->LogWarning(this, "Style \"%s\" has no data slot \"%s\"", {FStyleLookup, AName});
}

StylesData::Slot& StylesData::Slot::operator=(const std::string& AText) {
  FControl.setSlot(FName, &AText, nullptr);
  return *this;
}

StylesData::Slot& StylesData::Slot::operator=(NotifyHandler AHandler) {
  // Passing the address of the parameter is enough, because setSlot copies the handler into the
  // part before it returns.
  FControl.setSlot(FName, nullptr, &AHandler);
  return *this;
}

}  // namespace q3x::ui
