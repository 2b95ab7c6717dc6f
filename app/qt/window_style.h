#pragma once
// What the three windows share in look and build: the window font, the fixed
// frame, the named colours, and small makers for labels, panels and the thin
// lowered separators. Controls are placed at fixed positions, each window
// being a fixed-size form.

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QSize>

#include <span>

#include "app/behaviour/palette.h"
#include "app/behaviour/window_description.h"

namespace korvex::app::style {

inline QColor Colour(palette::Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }
inline const QColor kRed = Colour(palette::kRed);
inline const QColor kMaroon = Colour(palette::kMaroon);
inline const QColor kBlue = Colour(palette::kBlue);
inline const QColor kGreen = Colour(palette::kGreen);
inline const QColor kGray = Colour(palette::kGray);
inline const QColor kWhite = Colour(palette::kWhite);
inline const QColor kBlack = Colour(palette::kBlack);

// Tahoma 8 pt where installed, otherwise the system's sans font at 8 pt.
QFont WindowFont();
QFont Bold(QFont font);

// Fixed single border with the system menu and close box only, the given
// client size, the window font, centred on the screen.
void MakeFixedWindow(QWidget& window, QSize client_size);
void SetTextColour(QWidget& widget, const QColor& colour);
void SetBackground(QWidget& widget, const QColor& colour);

struct LabelStyle {
  bool bold = false;
  bool wrap = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  QColor colour = {};  // invalid: the window's text colour
  int pixel_size = 0;  // 0: the window font's size
  int point_size = 0;
};

// Every maker names the widget (for tests and style) and places it. A label
// kind other than QLabel (one that answers the pointer) may be asked for.
// Every label and button keeps its text whole: where the desktop's font is
// wider or taller than the one the window was laid out for, the text's font
// steps down until it fits (layout::FittingFontSize).
void SetUpLabel(QLabel& label, const char* name, const QString& text, const QRect& geometry, const LabelStyle& style);
void SetUpPicture(QLabel& picture, const char* name, const QString& resource, const QRect& geometry);

template <class Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                 const LabelStyle& style = {}) {
  auto* label = new Label(parent);
  SetUpLabel(*label, name, text, geometry, style);
  return label;
}

template <class Label = QLabel>
Label* MakePicture(QWidget* parent, const char* name, const QString& resource, const QRect& geometry) {
  auto* picture = new Label(parent);
  SetUpPicture(*picture, name, resource, geometry);
  return picture;
}

// A plain text built from its toolkit-free description; as with MakeLabel,
// a label kind other than QLabel may be asked for.
QRect Rect(const layout::Box& box);
void SetUpText(QLabel& label, const layout::Text& text);
template <class Label = QLabel>
Label* MakeText(QWidget* parent, const layout::Text& text) {
  auto* label = new Label(parent);
  SetUpText(*label, text);
  return label;
}

// A new text for a made label, fitted from the font the label was made with.
void SetFittedText(QLabel& label, const QString& text);
// Fits the label's text again, once its box has changed.
void Refit(QLabel& label);

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
// A button built from its toolkit-free description.
QPushButton* MakeButton(QWidget* parent, const layout::Button& button);
QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry, QFrame::Shadow shadow = QFrame::Plain,
                  int line_width = 0);
// Chains Tab through the window's controls, found by their object names.
void SetTabOrder(QWidget& window, std::span<const layout::TabStop> order);
// A thin lowered panel two pixels high that separates two areas.
QFrame* MakeSeparator(QWidget* parent, int x, int y, int width);

}  // namespace korvex::app::style
