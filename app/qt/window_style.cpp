/*
 * Applies one look to the fixed-size windows and builds their labels, pictures, buttons, panels
 * and separators. Texts are fitted by trying smaller fonts until the measured text goes into its
 * box. For labels the requested font stays in a property of the widget, so each new fit starts
 * from that font and not from an already reduced one. The makers that take a layout description
 * translate it and hand over to those that take plain values. Geometry, wrapping, alignment and
 * boldness have to be set before a fit, since the measurement reads them.
 */
#include "app/qt/window_style.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStyleOptionButton>

#include "app/behaviour/font_fit.h"

namespace korvex::app::style {
namespace {

// The font a label or button was made with, kept for fitting a later text.
constexpr const char* kWantedFont = "korvexWantedFont";

// `wanted` at `size`: tenths of a point, or pixels for a font sized in pixels.
QFont Sized(QFont wanted, int size) {
  // A QFont sized in points reports -1 as its pixel size, so this test tells which unit `size` is
  // in. For a point font, 85 means 8.5 pt.
  if (wanted.pixelSize() > 0) wanted.setPixelSize(size);
  else wanted.setPointSizeF(size / 10.0);
  return wanted;
}

// The largest size of `wanted`, half a point (or a pixel) at a time, at which
// `fits` holds for the font.
QFont Fitted(const QFont& wanted, const std::function<bool(const QFont&)>& fits) {
  const bool in_pixels = wanted.pixelSize() > 0;
  // Counting in tenths keeps half-point steps whole: 8 pt becomes 80, and a step of 5 leads to 75,
  // then 70.
  const int size = in_pixels ? wanted.pixelSize() : static_cast<int>(wanted.pointSizeF() * 10 + 0.5);
  const layout::FontSteps steps{.wanted = size, .smallest = size * layout::kSmallestPercent / 100,
                                .step = in_pixels ? 1 : 5};
  return Sized(wanted, layout::FittingFontSize(steps, [&](int tried) { return fits(Sized(wanted, tried)); }));
}

void FitLabel(QLabel& label) {
  // Reads the stored font, not label.font(), so a short text after a long one gets its full size
  // back. SetUpLabel must have stored it first.
  const QFont wanted = label.property(kWantedFont).value<QFont>();
  const QRect room = label.contentsRect();
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
  const QString text = label.text();
  label.setFont(Fitted(wanted, [&](const QFont& font) {
    // The width is the label's own, so wrapping breaks where the label will break; the height is
    // left open, so the full height of the text comes back to be compared. A single line or an
    // overlong word shows up as too much width.
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX), flags, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
  }));
}

void FitButton(QPushButton& button) {
  const QFont wanted = button.font();
  // Starts from the button's present font, so a repeated call could only keep or shrink it. The
  // style adds its frame and margins to the width, while the height is judged on the bare text: a
  // style that prefers taller buttons does not shrink the font.
  button.setFont(Fitted(wanted, [&](const QFont& font) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.fontMetrics = QFontMetrics(font);
    option.text = button.text();
    const QSize text = option.fontMetrics.size(Qt::TextShowMnemonic, option.text);
    const QSize needed = button.style()->sizeFromContents(QStyle::CT_PushButton, &option, text, &button);
    return needed.width() <= button.width() && text.height() <= button.height();
  }));
}

}  // namespace

QFont WindowFont() {
  const QString preferred = QString::fromLatin1(palette::kWindowFontFace);
  QFont font = QFontDatabase::hasFamily(preferred) ? QFont(preferred)
                                                    : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(palette::kWindowFontPoints);
  return font;
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

void MakeFixedWindow(QWidget& window, QSize client_size) {
  // Keeps only the window's type, such as dialog, and drops its other flags. CustomizeWindowHint
  // turns off the default title bar buttons, so just those listed appear. Changing flags hides a
  // window already shown, so call this before showing it.
  const Qt::WindowFlags kind = window.windowFlags() & Qt::WindowType_Mask;
  window.setWindowFlags(kind | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Child labels made after this inherit the font, and SetUpLabel takes it as their starting
  // point.
  window.setFont(WindowFont());
  window.setFixedSize(client_size);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect free = screen->availableGeometry();
    // For a 400 by 300 client on a free area of 1920 by 1040 at the origin, the centre is (959,
    // 519) and the window goes to (759, 369). move() places the frame, so the title bar pushes the
    // client area slightly lower.
    window.move(free.center() - QPoint(client_size.width() / 2, client_size.height() / 2));
  }
}

void SetTextColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  // Labels draw with WindowText and buttons with ButtonText; setting both lets one function serve
  // either.
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget.setPalette(palette);
}

void SetBackground(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, colour);
  widget.setPalette(palette);
  // Without this a child widget would not paint its Window colour.
  widget.setAutoFillBackground(true);
}

void SetUpLabel(QLabel& label, const char* name, const QString& text, const QRect& geometry, const LabelStyle& style) {
  label.setObjectName(QString::fromLatin1(name));
  // Keeps characters such as "<" literal; the default format would guess whether the text is
  // markup.
  label.setTextFormat(Qt::PlainText);
  label.setText(text);
  label.setGeometry(geometry);
  label.setWordWrap(style.wrap);
  label.setAlignment(style.align);
  QFont font = label.font();
  if (style.pixel_size > 0) font.setPixelSize(style.pixel_size);
  // Set after the pixel size, so the point size wins if both are given; with neither, the
  // inherited size stays.
  if (style.point_size > 0) font.setPointSize(style.point_size);
  font.setBold(style.bold);
  label.setProperty(kWantedFont, font);
  FitLabel(label);
  if (style.colour.isValid()) SetTextColour(label, style.colour);
}

void SetFittedText(QLabel& label, const QString& text) {
  label.setText(text);
  FitLabel(label);
}

void Refit(QLabel& label) { FitLabel(label); }

void SetUpPicture(QLabel& picture, const char* name, const QString& resource, const QRect& geometry) {
  picture.setObjectName(QString::fromLatin1(name));
  picture.setGeometry(geometry);
  picture.setAlignment(Qt::AlignCenter);
  picture.setPixmap(QPixmap(resource));
}

QRect Rect(const layout::Box& box) { return {box.x, box.y, box.width, box.height}; }

void SetUpText(QLabel& label, const layout::Text& text) {
  const layout::TextStyle& look = text.style;
  const Qt::Alignment across = look.align == layout::Align::Centre  ? Qt::AlignHCenter
                               : look.align == layout::Align::Right ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
  const LabelStyle style{.bold = look.bold,
                         .wrap = look.wrap,
                         .align = across | (look.from_top ? Qt::AlignTop : Qt::AlignVCenter),
                         .colour = look.colour ? Colour(*look.colour) : QColor(),
                         .pixel_size = look.pixels,
                         .point_size = look.points};
  SetUpLabel(label, text.name, QString::fromStdString(text.text), Rect(text.box), style);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  // Enter presses the focused button, as Space does.
  button->setAutoDefault(true);
  return button;
}

QPushButton* MakeButton(QWidget* parent, const layout::Button& button) {
  // Passes the length along, because a string_view need not end in a null character.
  const auto text = [](std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  };
  QPushButton* made = MakeButton(parent, button.name, text(button.caption), Rect(button.box));
  if (button.bold) made->setFont(Bold(made->font()));
  // Comes after the bold font, which is wider, and after the geometry, which sets the limits.
  FitButton(*made);
  if (button.colour) SetTextColour(*made, Colour(*button.colour));
  made->setAccessibleName(text(button.accessible_name));
  return made;
}

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry, QFrame::Shadow shadow, int line_width) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setGeometry(geometry);
  if (line_width > 0) {
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setLineWidth(line_width);
  }
  return panel;
}

// Call once the named controls exist. A name that is not found breaks the chain there: with A, a
// missing B, C and D, only C to D is linked.
void SetTabOrder(QWidget& window, std::span<const layout::TabStop> order) {
  QWidget* previous = nullptr;
  for (const layout::TabStop& stop : order) {
    QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(stop.name));
    if (previous != nullptr && control != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

QFrame* MakeSeparator(QWidget* parent, int x, int y, int width) {
  auto* line = new QFrame(parent);
  line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  line->setLineWidth(1);
  line->setGeometry(x, y, width, 2);
  return line;
}

}  // namespace korvex::app::style
