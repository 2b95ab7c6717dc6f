#include "app/win32/about_window.h"

#include "app/behaviour/control_names.h"
#include "app/behaviour/site.h"
#include "app/win32/main_window.h"

namespace korvex::win32 {

AboutWindow::AboutWindow(MainWindow& owner, app::UrlOpener& opener)
    : Form(owner.Handle(), kAboutCaption, kAboutClientSize, owner.Cursors()),
      behaviour_(*this, opener, owner.Cursors()) {
  HWND form = Handle();
  Add<PictureBox>(form, kAboutLogo, Rect(10, 10, 54, 43), Picture(L"LOGO")).SetAccessibleName(app::control_name::kLogo);
  Add<Label>(form, kAboutProductName, Rect(6, 54, 62, 14), L"Korvex",
             LabelStyle{.font = {.points = 7, .bold = true}, .align = Align::Centre});
  Add<Label>(form, kAboutTitle, Rect(82, 10, 245, 16), L"Korvex by Quenwick Software",
             LabelStyle{.font = {.bold = true}});

  // Movement over the group box's own surface shows the hand (the link shows
  // it on entering); the plain texts inside it are not the box, and movement
  // over them is movement off it.
  auto& site_box = Add<Panel>(form, kAboutSiteBox, Rect(82, 30, 237, 82), Border::Etched);
  site_box.SetPointer({.move = [this] { behaviour_.PointerOverSiteBox(); }});
  HWND box = site_box.Handle();
  auto& site_link = Add<Label>(box, kAboutSiteLink, Rect(10, 10, 217, 18), Wide(app::SiteBaseUrl()),
                                LabelStyle{.font = {.bold = true}, .colour = kBlue});
  site_link.SetPointer({.click = [this] { behaviour_.OpenSite(); },
                         .enter = [this] { behaviour_.PointerEntersLink(); },
                         .leave = [this] { behaviour_.PointerLeavesLink(); }});
  site_link.SetKeyboardPress([this] { behaviour_.OpenSite(); });
  Label* texts[] = {
      &Add<Label>(box, kAboutCopyright, Rect(10, 32, 217, 18), L"\u00A9 2004-2009 Quenwick Software", LabelStyle{}),
      &Add<Label>(box, kAboutVersion, Rect(10, 54, 217, 18),
                  L"version " + Wide(app::kVersionText) + L" (May 21st 2009)", LabelStyle{})};
  for (Label* text : texts) text->SetPointer({.move = [this] { behaviour_.PointerOverSurface(); }});

  Add<Label>(form, kAboutNoCost, Rect(12, 126, 315, 16), L"No cost to you: ", LabelStyle{.colour = kRed});
  Add<Label>(form, kAboutSponsorPlea, Rect(12, 144, 315, 32),
             L"Please take 5 seconds to visit my sponsors who help support Korvex. ",
             LabelStyle{.colour = kRed, .wrap = true, .middle = false});
  SetEscapeButton(AddButton(form, kAboutAnotherTime, L"Another Time", Rect(44, 188, 115, 30), {},
                            [this] { behaviour_.Close(); }));
  AddButton(form, kAboutThanks, L"Thank You!", Rect(180, 188, 115, 30), {.bold = true},
            [this] { behaviour_.ThankAndClose(); });

  Add<Label>(form, kAboutDonateHint, Rect(20, 250, 200, 20), L"You can also donate here -->>",
             LabelStyle{.colour = kRed, .align = Align::Right});
  auto& donate = Add<PictureBox>(form, kAboutDonate, Rect(228, 244, 62, 31), Picture(L"DONATE"));
  donate.SetPointer({.click = [this] { behaviour_.OpenDonationPage(); },
                        .enter = [this] { behaviour_.PointerEntersLink(); },
                        .leave = [this] { behaviour_.PointerLeavesLink(); }});
  donate.SetKeyboardPress([this] { behaviour_.OpenDonationPage(); });
  donate.SetAccessibleName(app::control_name::kDonate);
  // The buttons first, as ever; then the controls that only the pointer reached.
  PlaceLastInTabOrder(site_link.Handle());
  PlaceLastInTabOrder(donate.Handle());
  behaviour_.RegisterHandCursor();
}

void AboutWindow::CloseWindow() { Close(); }

void AboutWindow::OnMouseMove(POINT) { behaviour_.PointerOverSurface(); }

void AboutWindow::OnHide() { behaviour_.WindowHidden(); }

}  // namespace korvex::win32
