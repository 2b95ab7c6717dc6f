/*
 * Builds the About window in its constructor and sends its events to behaviour_. Positions are
 * written as layout numbers and scaled by Rect. Pointer movement is split by place: the group box,
 * the plain texts inside it, the link, the donation picture and the bare form each report for
 * themselves, so the behaviour can tell what the pointer is over. A new control needs its own
 * handler if movement over it should count.
 */
#include "app/win32/tfm_about.h"

#include "app/behaviour/site.h"
#include "app/win32/tfm_main.h"

namespace korvex::win32 {

// The owner serves three purposes: its handle is the parent window, its cursors are shared with
// this form, and behaviour_ gets the owner itself.
TfmAbout::TfmAbout(TfmMain& owner)
    : Form(owner.Handle(), kAboutCaption, kAboutClientSize, owner.Cursors()),
      behaviour_(*this, owner, owner.Cursors()) {
  HWND form = Handle();
  Add<PictureBox>(form, kAboutLogo, Rect(10, 10, 54, 43), Picture(L"LOGO"));
  Add<Label>(form, kAboutOstrel, Rect(6, 54, 62, 14), L"Korvex",
             LabelStyle{.font = {.points = 7, .bold = true}, .align = Align::Centre});
  Add<Label>(form, kAboutProgname, Rect(82, 10, 245, 16), L"Korvex by Quenwick Software",
             LabelStyle{.font = {.bold = true}});

  // Movement over the group box's own surface shows the hand (the link shows
  // it on entering); the plain texts inside it are not the box, and movement
  // over them is movement off it.
  auto& grpHello = Add<Panel>(form, kAboutHello, Rect(82, 30, 237, 82), Border::Etched);
  grpHello.SetPointer({.move = [this] { behaviour_.grpHelloMouseMove(); }});
  // Children of the box are placed relative to it: x 10 inside a box at 82 lies at 92 on the form.
  HWND box = grpHello.Handle();
  auto& lblBrimset = Add<Label>(box, kAboutBrimset, Rect(10, 10, 217, 18), Wide(app::SiteBaseUrl()),
                                LabelStyle{.font = {.bold = true}, .colour = kBlue});
  // The enter and leave handlers are the donation picture's, so a change to either handler affects
  // both places.
  lblBrimset.SetPointer({.click = [this] { behaviour_.lblBrimsetClick(); },
                         .enter = [this] { behaviour_.imgPayPalMouseEnter(); },
                         .leave = [this] { behaviour_.imgPayPalMouseLeave(); }});
  Label* texts[] = {
      &Add<Label>(box, kAboutChristmas, Rect(10, 32, 217, 18), L"\u00A9 2004-2009 Quenwick Software", LabelStyle{}),
      &Add<Label>(box, kAboutVersion, Rect(10, 54, 217, 18),
                  L"version " + Wide(app::kVersionText) + L" (May 21st 2009)", LabelStyle{})};
  // Both texts report to the same handler as the bare form, so moving from the box onto a text
  // counts as leaving the box.
  for (Label* text : texts) text->SetPointer({.move = [this] { behaviour_.FormMouseMove(); }});

  Add<Label>(form, kAboutLabel1, Rect(12, 126, 315, 16), L"No cost to you: ", LabelStyle{.colour = kRed});
  Add<Label>(form, kAboutLabel2, Rect(12, 144, 315, 32),
             L"Please take 5 seconds to visit my sponsors who help support Korvex. ",
             LabelStyle{.colour = kRed, .wrap = true, .middle = false});
  AddButton(form, kAboutAnotherTime, L"Another Time", Rect(44, 188, 115, 30), {},
            [this] { behaviour_.btnAnotherTimeClick(); });
  AddButton(form, kAboutThanks, L"Thank You!", Rect(180, 188, 115, 30), {.bold = true},
            [this] { behaviour_.btnThanksClick(); });

  // The text is set to the right so that it ends at 220, 8 layout pixels before the picture at 228
  // that its arrow points to.
  Add<Label>(form, kAboutLabel5, Rect(20, 250, 200, 20), L"You can also donate here -->>",
             LabelStyle{.colour = kRed, .align = Align::Right});
  auto& imgPayPal = Add<PictureBox>(form, kAboutPayPal, Rect(228, 244, 62, 31), Picture(L"DONATE"));
  imgPayPal.SetPointer({.click = [this] { behaviour_.PayPalClick(); },
                        .enter = [this] { behaviour_.imgPayPalMouseEnter(); },
                        .leave = [this] { behaviour_.imgPayPalMouseLeave(); }});
  // Runs after all the controls and their handlers are in place.
  behaviour_.FormCreate();
}

void TfmAbout::CloseWindow() { Close(); }

// The position is not used; only the fact that the pointer moved over the form matters.
void TfmAbout::OnMouseMove(POINT) { behaviour_.FormMouseMove(); }

void TfmAbout::OnHide() { behaviour_.FormHide(); }

}  // namespace korvex::win32
