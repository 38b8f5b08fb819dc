#include "Packages/UI/Q3XUIStyledControl.h"

#include <gtkmm.h>

#include <cstdlib>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::ui {

namespace styled_control_detail {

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

float Number(const std::string& AText) { return std::strtof(AText.c_str(), nullptr); }

// The four sides of "Margins.Left" … or "Padding.Left" … of APart.
Bounds SidesOf(const StylePart& APart, const std::string& AName, Bounds ABounds) {
  if (auto* v = APart.property(AName + ".Left")) ABounds.left = Number(*v);
  if (auto* v = APart.property(AName + ".Top")) ABounds.top = Number(*v);
  if (auto* v = APart.property(AName + ".Right")) ABounds.right = Number(*v);
  if (auto* v = APart.property(AName + ".Bottom")) ABounds.bottom = Number(*v);
  return ABounds;
}

Control* MakePart(const std::string& AKind, Object* AOwner) {
  if (AKind == "Layout") return new Layout(AOwner);
  if (AKind == "Panel") return new Panel(AOwner);
  if (AKind == "Rectangle") return new Rectangle(AOwner);
  if (AKind == "Label" || AKind == "Text") return new Label(AOwner);
  if (AKind == "Button") return new Button(AOwner);
  if (AKind == "Path") return new Path(AOwner);
  if (AKind == "Circle") return new Circle(AOwner);
  if (AKind == "RoundRect") return new RoundRect(AOwner);
  if (AKind == "Image") return new Image(AOwner);
  if (AKind == "CheckBox") return new CheckBox(AOwner);
  if (AKind == "StyledButton") return new StyledButton(AOwner);
  // A panel with a look of its own: its style lookup can change (a hover
  // look) while the parts built into it from the outer template stay.
  if (AKind == "StyledPanel") {
    auto* panel = new StyledControl(AOwner);
    panel->setHitTest(true);
    return panel;
  }
  return nullptr;
}

void AddCssClass(Control& AControl, const std::string& AClass) {
  static_cast<Gtk::Widget*>(Glib::wrap(static_cast<GtkWidget*>(AControl.gtkWidget())))
      ->get_style_context()
      ->add_class(AClass);
}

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

}  // namespace styled_control_detail

StyledControl::StyledControl(Object* AOwner) : Control(AOwner) {
  impl().panel->setDrawsStyle(true);
  styled_control_detail::AddCssClass(*this, StyledRootClass);
  StyleBook::registerControl(this);
}

StyledControl::~StyledControl() {
  StyleBook::unregisterControl(this);
  destroyContents();
}

void StyledControl::setStyleLookup(const std::string& ALookup) {
  FStyleLookup = ALookup;
  needStyleLookup();
  applyStyleLookup();
}

void StyledControl::applyStyleLookup() {
  if (!FNeedLookup) return;
  FNeedLookup = false;
  for (const WeakRef<Object>& child : FStyleChildren) delete child.get();
  FStyleChildren.clear();
  Control::setStyleName(FStyleLookup);
  const StylePart* templ = StyleBook::activeStyle().findTemplate(FStyleLookup);
  if (!templ) {
    if (!FStyleLookup.empty())
      LogHook()->LogWarning(this, "Style \"%s\" is not in the active style", {FStyleLookup});
  } else {
    beginUpdate();
    const size_t before = childCount();
    for (const StylePart& part : templ->children) buildPart(part, *this, templ->name);
    for (size_t i = before; i < childCount(); ++i) FStyleChildren.push_back(children()[i]);
    endUpdate();
  }
  styleApplied();
  if (onApplyStyleLookup) App::guarded([this] { onApplyStyleLookup(this); });
}

void StyledControl::buildPart(const StylePart& APart, Control& AParent, const std::string& ATemplate) {
  using namespace styled_control_detail;
  if (APart.kind == "ColorAnimation") {
    auto* anim = new ColorAnimation(&AParent);
    anim->setParent(&AParent);
    if (auto* v = APart.property("PropertyName")) anim->setPropertyName(*v);
    if (auto* v = APart.property("StartValue")) anim->setStartValue(ParseStyleColor(*v).value_or(0));
    if (auto* v = APart.property("StopValue")) anim->setStopValue(ParseStyleColor(*v).value_or(0));
    if (auto* v = APart.property("Duration")) anim->setDuration(Number(*v));
    if (auto* v = APart.property("Trigger")) anim->setTrigger(*v);
    if (auto* v = APart.property("TriggerInverse")) anim->setTriggerInverse(*v);
    anim->setName(APart.name);
    return;
  }
  Control* c = MakePart(APart.kind, &AParent);
  if (!c) {
    LogHook()->LogWarning(this, "Style \"%s\": part kind \"%s\" is unknown, a layout stands in",
                          {ATemplate, APart.kind});
    c = new Layout(&AParent);
  }
  c->beginUpdate();
  c->setParent(&AParent);
  c->setName(APart.name);
  if (!APart.name.empty()) {
    c->Object::setStyleName(APart.name);
    AddCssClass(*c, PartCssClass(ATemplate, APart.name));
  }
  if (auto* v = APart.property("Align"))
    for (const auto& [name, align] : AlignNames)
      if (*v == name) c->setAlign(align);
  SizeF size = c->size();
  if (auto* v = APart.property("Width")) size.width = Number(*v);
  if (auto* v = APart.property("Height")) size.height = Number(*v);
  c->setSize(size);
  PointF pos = c->position();
  if (auto* v = APart.property("Position.X")) pos.x = Number(*v);
  if (auto* v = APart.property("Position.Y")) pos.y = Number(*v);
  c->setPosition(pos);
  c->setMargins(SidesOf(APart, "Margins", c->margins()));
  c->setPadding(SidesOf(APart, "Padding", c->padding()));
  if (auto* v = APart.property("Visible")) c->setVisible(*v != "False" && *v != "false");
  if (auto* v = APart.property("HitTest")) c->setHitTest(*v == "True" || *v == "true");
  if (auto* v = APart.property("Opacity")) c->setOpacity(Number(*v));
  if (auto* v = APart.property("Text")) SetText(c, *v);
  if (auto* rect = dynamic_cast<Rectangle*>(c)) {
    if (auto* v = APart.property("Fill.Color")) rect->setFillColor(ParseStyleColor(*v).value_or(0));
    if (auto* v = APart.property("Stroke.Color")) rect->setStrokeColor(ParseStyleColor(*v).value_or(0));
    if (auto* v = APart.property("Stroke.Thickness")) rect->setStrokeThickness(Number(*v));
  }
  if (auto* shape = dynamic_cast<Shape*>(c)) {
    if (auto* v = APart.property("Fill.Color")) shape->setFillColor(ParseStyleColor(*v).value_or(0));
    if (auto* v = APart.property("Stroke.Color")) shape->setStrokeColor(ParseStyleColor(*v).value_or(0));
    if (auto* v = APart.property("Stroke.Thickness")) shape->setStrokeThickness(Number(*v));
    if (auto* v = APart.property("Fill.StyleLookup")) shape->setFillStyleLookup(*v);
  }
  if (auto* path = dynamic_cast<Path*>(c)) {
    if (auto* v = APart.property("Data.Data")) path->setData(*v);
    if (auto* v = APart.property("Data.StyleLookup")) path->setDataStyleLookup(*v);
    if (auto* v = APart.property("WrapMode"))
      path->setWrapMode(*v == "Fit"        ? Path::WrapMode::Fit
                        : *v == "Original" ? Path::WrapMode::Original
                                           : Path::WrapMode::Stretch);
  }
  for (const StylePart& child : APart.children) buildPart(child, *c, ATemplate);
  c->endUpdate();
}

Object* StyledControl::findStyleObject(const std::string& AName) {
  applyStyleLookup();
  for (const WeakRef<Object>& ref : FStyleChildren) {
    Object* child = ref.get();
    if (!child) continue;
    if (child->name() == AName) return child;
    if (Object* found = child->findByName(AName)) return found;
  }
  return nullptr;
}

void StyledControl::setSlot(const std::string& AName, const std::string* AText,
                            const NotifyHandler* AHandler) {
  std::string target = AName;
  if (const StylePart* templ = StyleBook::activeStyle().findTemplate(FStyleLookup))
    if (const std::string* slot = templ->property("StylesData." + AName)) target = *slot;
  const size_t dot = target.find('.');
  const std::string partName = target.substr(0, dot);
  const std::string prop = dot == std::string::npos ? std::string() : target.substr(dot + 1);
  auto* part = dynamic_cast<Control*>(findStyleObject(partName));
  bool done = false;
  if (part && AText && (prop.empty() || prop == "Text")) done = styled_control_detail::SetText(part, *AText);
  if (part && AHandler && (prop.empty() || prop == "OnClick")) {
    part->onClick = *AHandler;
    done = true;
  }
  if (!done) LogHook()->LogWarning(this, "Style \"%s\" has no data slot \"%s\"", {FStyleLookup, AName});
}

StylesData::Slot& StylesData::Slot::operator=(const std::string& AText) {
  FControl.setSlot(FName, &AText, nullptr);
  return *this;
}

StylesData::Slot& StylesData::Slot::operator=(NotifyHandler AHandler) {
  FControl.setSlot(FName, nullptr, &AHandler);
  return *this;
}

}  // namespace q3x::ui
