/*
 * Builds the About form from its descriptions and sends pointer, keyboard and button events to the
 * behaviour, which holds this window as its view and the opener for web addresses. The handlers
 * capture this window, so they must not run after it is gone. Pointer movement is reported by the
 * surface it crosses: the group box, the texts inside it, or the form itself.
 */
#include "app/win32/about_window.h"

#include <vector>

#include "app/behaviour/control_names.h"
#include "app/behaviour/site.h"
#include "app/win32/main_window.h"

namespace korvex::win32 {

AboutWindow::AboutWindow(MainWindow& owner, app::UrlOpener& opener)
    : Form(owner.Handle(), kAboutCaption, kAboutClientSize, owner.Cursors()),
      behaviour_(*this, opener, owner.Cursors()) {
  HWND form = Handle();
  Add<PictureBox>(form, kAboutLogo, Rect(10, 10, 54, 43), Picture(L"LOGO")).SetAccessibleName(app::control_name::kLogo);
  for (const app::layout::Text& text : app::about_window::WindowTexts()) AddText(form, text);

  // Movement over the group box's own surface shows the hand (the link shows
  // it on entering); the plain texts inside it are not the box, and movement
  // over them is movement off it.
  const app::layout::Box& place = app::about_window::kSiteBox;
  auto& site_box = Add<Panel>(form, kAboutSiteBox, Rect(place), Border::Etched);
  site_box.SetPointer({.move = [this] { behaviour_.PointerOverSiteBox(); }});
  HWND box = site_box.Handle();
  // The link is a child of the box, so 10, 10 counts from the box's corner and not the form's.
  auto& site_link = Add<Label>(box, kAboutSiteLink, Rect(10, 10, 217, 18), Wide(app::SiteBaseUrl()),
                                LabelStyle{.font = {.bold = true}, .colour = kBlue});
  site_link.SetPointer({.click = [this] { behaviour_.OpenSite(); },
                         .enter = [this] { behaviour_.PointerEntersLink(); },
                         .leave = [this] { behaviour_.PointerLeavesLink(); }});
  site_link.SetKeyboardPress([this] { behaviour_.OpenSite(); });
  std::vector<Label*> texts;
  for (const app::layout::Text& text : app::about_window::SiteBoxTexts()) texts.push_back(&AddText(box, text));
  for (Label* text : texts) text->SetPointer({.move = [this] { behaviour_.PointerOverSurface(); }});

  // This button is also registered as the one for Escape, so both dismiss the form by the same
  // route.
  SetEscapeButton(AddButton(form, app::about_window::kAnotherTime, [this] { behaviour_.Close(); }));
  AddButton(form, app::about_window::kThanks, [this] { behaviour_.ThankAndClose(); });

  auto& donate = Add<PictureBox>(form, kAboutDonate, Rect(228, 244, 62, 31), Picture(L"DONATE"));
  donate.SetPointer({.click = [this] { behaviour_.OpenDonationPage(); },
                        .enter = [this] { behaviour_.PointerEntersLink(); },
                        .leave = [this] { behaviour_.PointerLeavesLink(); }});
  // Gives the keyboard the same action as a click on the picture.
  donate.SetKeyboardPress([this] { behaviour_.OpenDonationPage(); });
  donate.SetAccessibleName(app::control_name::kDonate);
  // Comes after the last control has been added, so that the order can cover them all.
  SetTabOrder(app::about_window::kTabOrder);
  behaviour_.RegisterHandCursor();
}

// Closes the form itself, whereas the buttons call the behaviour's Close.
void AboutWindow::CloseWindow() { Close(); }

// Movement over the form's own surface is reported just as movement over the plain texts in the
// box is.
void AboutWindow::OnMouseMove(POINT) { behaviour_.PointerOverSurface(); }

void AboutWindow::OnHide() { behaviour_.WindowHidden(); }

}  // namespace korvex::win32
