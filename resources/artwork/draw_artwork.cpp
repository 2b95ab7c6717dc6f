// Draws Korvex's pictures, hand cursor and icons into the resources folder
// given as the only argument. The pictures are kept in the repository; run
// this (cmake target korvex_artwork) only to change them.
//
// One palette and one motif run through everything: a navy processor chip
// with a white speed gauge and an orange needle, orange speed streaks, amber
// highlights.

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

const QColor kNavy(0x16, 0x3A, 0x6B);
const QColor kNavyDark(0x0B, 0x1F, 0x3D);
const QColor kBlue(0x2B, 0x7B, 0xE4);
const QColor kSky(0xA9, 0xD0, 0xFF);
const QColor kOrange(0xFF, 0x8A, 0x1A);
const QColor kAmber(0xFF, 0xC8, 0x3A);
const QColor kPin(0xC9, 0xD2, 0xDC);
const QColor kInk(0x1B, 0x1B, 0x1B);

using Painting = std::function<void(QPainter&)>;

// Nothing is scaled here: one painter unit is one pixel, so `size` has to match the coordinates
// `paint` uses, unless it scales itself as DrawIcon does.
QImage Draw(QSize size, const Painting& paint) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; without this, whatever `paint` leaves uncovered would
  // be garbage.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  paint(painter);
  return image;
}

// Returns false instead of stopping, so main can go on with the remaining pictures. The folder has
// to exist by now, since saving does not create it.
bool Save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

// Sized in pixels, so the text does not depend on the screen's resolution. Where the font is
// missing Qt substitutes another, so text widths differ between machines and have to be measured.
QFont Sans(double pixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(static_cast<int>(pixels));
  font.setBold(bold);
  return font;
}

// The largest font up to `pixels` in which `text` fits `width`.
QFont Fitting(const QString& text, double pixels, bool bold, double width) {
  QFont font = Sans(pixels, bold);
  // Stops at 7 pixels even if the text is still wider than `width`.
  while (font.pixelSize() > 7 && QFontMetricsF(font).horizontalAdvance(text) > width) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

// Angles run anticlockwise from three o'clock, as in QPainter's arcs; y is subtracted because it
// grows downwards on the image. Around (36, 34) with radius 10, 90 degrees gives (36, 24),
// straight above the centre.
QPointF OnCircle(QPointF centre, double radius, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  return {centre.x() + radius * std::cos(radians), centre.y() - radius * std::sin(radians)};
}

// A speed gauge: an arc from 210 to -30 degrees with ticks, a needle at
// `needle_degrees` and a hub.
void DrawGauge(QPainter& p, QPointF centre, double radius, double needle_degrees, const QColor& dial) {
  // Line widths follow the radius down to a lower limit: radius 21 gives a stroke of 3.36, radius
  // 10.5 one of 1.68. The limits are in painter units, so DrawIcon's scaling shrinks them too.
  const double stroke = std::max(1.0, radius * 0.16);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(dial, stroke, Qt::SolidLine, Qt::RoundCap));
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // drawArc takes sixteenths of a degree and sweeps anticlockwise: from -30 through 240 degrees to
  // 210, leaving a gap of 120 degrees at the bottom.
  p.drawArc(box, -30 * 16, 240 * 16);
  p.setPen(QPen(dial, std::max(0.8, stroke * 0.55), Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i <= 4; ++i) {
    const double degrees = 210.0 - 60.0 * i;
    p.drawLine(OnCircle(centre, radius * 0.62, degrees), OnCircle(centre, radius * 0.80, degrees));
  }
  p.setPen(QPen(kOrange, std::max(1.2, stroke * 0.9), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, OnCircle(centre, radius * 0.92, needle_degrees));
  p.setPen(Qt::NoPen);
  p.setBrush(kAmber);
  p.drawEllipse(centre, stroke * 0.95, stroke * 0.95);
}

// The processor chip of the logo, its body filling `body`.
void DrawChip(QPainter& p, const QRectF& body) {
  // Measures are fractions of the body width: at 33 wide, one unit is 1. The width also spaces the
  // pins down the sides, so `body` has to be square. The pins stick out 3.2 units, for which the
  // caller must leave room.
  const double unit = body.width() / 33.0;
  const int pins = 5;
  const double pin_long = 3.2 * unit;
  const double pin_wide = 2.2 * unit;
  p.setPen(QPen(kNavyDark, 0.6 * unit));
  p.setBrush(kPin);
  for (int i = 0; i < pins; ++i) {
    // Centres the pins on sixths of the side: at a width of 33 the first centre is 5.5 and its pin
    // starts at 4.4.
    const double along = (i + 1) * body.width() / (pins + 1) - pin_wide / 2;
    p.drawRect(QRectF(body.left() + along, body.top() - pin_long, pin_wide, pin_long));
    p.drawRect(QRectF(body.left() + along, body.bottom(), pin_wide, pin_long));
    p.drawRect(QRectF(body.left() - pin_long, body.top() + along, pin_long, pin_wide));
    p.drawRect(QRectF(body.right(), body.top() + along, pin_long, pin_wide));
  }
  QLinearGradient shade(body.topLeft(), body.bottomRight());
  shade.setColorAt(0, kBlue.darker(115));
  shade.setColorAt(0.45, kNavy);
  shade.setColorAt(1, kNavyDark);
  p.setPen(QPen(kNavyDark, 0.9 * unit));
  p.setBrush(shade);
  p.drawRoundedRect(body, 3.5 * unit, 3.5 * unit);
  p.setPen(QPen(QColor(255, 255, 255, 70), 0.8 * unit));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit), 2.2 * unit, 2.2 * unit);
  // The open dial reaches 10.5 units above its centre but 5.25 below, where the arc ends; moving
  // the centre down 2.5 units puts the dial near the middle of the chip.
  DrawGauge(p, QPointF(body.center().x(), body.center().y() + 2.5 * unit), 10.5 * unit, 40, Qt::white);
}

// Three orange streaks trailing to the left of something fast.
void DrawStreaks(QPainter& p, double right, const double (&ys)[3], const double (&lengths)[3], double unit) {
  // The middle streak is orange, the outer two amber. Each ends at `right` and grows leftwards by
  // its length; `unit` scales the pen alone, not the positions.
  for (int i = 0; i < 3; ++i) {
    QColor colour = i == 1 ? kOrange : kAmber;
    p.setPen(QPen(colour, 2.4 * unit, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(right - lengths[i], ys[i]), QPointF(right, ys[i]));
  }
}

// The logo in its 54 x 43 design space.
void DrawLogo(QPainter& p) {
  // With their round caps the streaks end at 13.7, just short of the pins, which begin at 17.5 -
  // 3.2 = 14.3. On the right the pins reach 53.7 of the 54 units.
  DrawStreaks(p, 12.5, {13.0, 21.5, 30.0}, {8.0, 10.5, 6.5}, 1.0);
  DrawChip(p, QRectF(17.5, 5.0, 33.0, 33.0));
}

// Two frames of one face. Frame 0 has both eyes open; any other value gives a wink, a wider mouth
// and lower streaks. The face itself stays put, so the frames can replace each other without a
// jump.
void DrawSmile(QPainter& p, int frame) {
  const QPointF centre(33.0, 21.5);
  const double radius = 17.5;
  if (frame == 0) DrawStreaks(p, 14.0, {12.0, 21.0, 30.0}, {9.0, 12.0, 7.0}, 1.0);
  else DrawStreaks(p, 14.0, {15.0, 24.0, 33.0}, {6.0, 10.0, 11.0}, 1.0);
  QRadialGradient face(centre - QPointF(5, 6), radius * 1.3);
  face.setColorAt(0, QColor(0xFF, 0xEE, 0x8A));
  face.setColorAt(0.6, kAmber);
  face.setColorAt(1, QColor(0xF0, 0x9A, 0x10));
  p.setPen(QPen(QColor(0xA8, 0x5A, 0x00), 1.2));
  p.setBrush(face);
  p.drawEllipse(centre, radius, radius);
  p.setBrush(kNavyDark);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(centre.x() - 6, centre.y() - 5), 2.3, 3.3);
  if (frame == 0) {
    p.drawEllipse(QPointF(centre.x() + 6, centre.y() - 5), 2.3, 3.3);
  } else {
    p.setPen(QPen(kNavyDark, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() + 3, centre.y() - 7, 6, 4), 0, 180 * 16);
  }
  p.setPen(QPen(kNavyDark, 2.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF mouth(centre.x() - 9, centre.y() - 6, 18, 17);
  // Negative angles take the lower side of the box. Frame 0 runs from -160 to -20 degrees, the
  // wink from -165 to -15.
  p.drawArc(mouth, frame == 0 ? -160 * 16 : -165 * 16, frame == 0 ? 140 * 16 : 150 * 16);
}

void DrawInstructions(QPainter& p) {
  const QPointF centre(32, 36);
  const double radius = 23;
  p.setPen(QPen(kNavyDark, 1.2));
  p.setBrush(kNavy);
  p.drawRoundedRect(QRectF(27, 4, 10, 6), 2, 2);
  p.drawRect(QRectF(30, 9, 4, 4));
  // Turns the button about the watch's centre: drawn straight above it, it lands at the upper
  // right. Without the restore, all that follows would be shifted and tilted.
  p.save();
  p.translate(centre);
  p.rotate(45);
  p.drawRoundedRect(QRectF(-3, -radius - 6, 6, 6), 1.5, 1.5);
  p.restore();
  QRadialGradient rim(centre - QPointF(6, 8), radius * 1.4);
  rim.setColorAt(0, kBlue);
  rim.setColorAt(1, kNavyDark);
  p.setBrush(rim);
  p.drawEllipse(centre, radius, radius);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(centre, radius - 4, radius - 4);
  // Three seconds of the countdown: a quarter of the face.
  p.setBrush(QColor(kAmber.red(), kAmber.green(), kAmber.blue(), 170));
  p.drawPie(QRectF(centre.x() - radius + 5, centre.y() - radius + 5, 2 * radius - 10, 2 * radius - 10), 0, 90 * 16);
  p.setPen(QPen(kNavy, 1.4, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 12; ++i) {
    const double degrees = 90.0 - 30.0 * i;
    const double inner = i % 3 == 0 ? radius - 9.5 : radius - 7.5;
    p.drawLine(OnCircle(centre, inner, degrees), OnCircle(centre, radius - 5.5, degrees));
  }
  p.setPen(QPen(kOrange, 2.4, Qt::SolidLine, Qt::RoundCap));
  // The two hands lie along the edges of the amber quarter, at 0 and 90 degrees, so a change to
  // the quarter means turning a hand too.
  p.drawLine(centre, OnCircle(centre, radius - 8, 0));
  p.setPen(QPen(kNavyDark, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, OnCircle(centre, radius - 11, 90));
  p.setPen(Qt::NoPen);
  p.setBrush(kNavyDark);
  p.drawEllipse(centre, 2.4, 2.4);
}

// Leaves the painter without a pen, so callers must set one before they draw the label. The gloss
// has corners one unit tighter, so `radius` should be above 1.
void DrawButtonShape(QPainter& p, const QRectF& box, double radius) {
  QLinearGradient fill(box.topLeft(), box.bottomLeft());
  fill.setColorAt(0, QColor(0xFF, 0xE0, 0x7A));
  fill.setColorAt(0.5, kAmber);
  fill.setColorAt(1, kOrange);
  p.setPen(QPen(QColor(0xA8, 0x5A, 0x00), 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, radius, radius);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawRoundedRect(QRectF(box.left() + 2, box.top() + 1.5, box.width() - 4, box.height() / 2 - 1.5), radius - 1,
                    radius - 1);
}

// DrawBanner fits each text on its own, so a long title does not make the subtitle smaller.
struct BannerText {
  QString title;
  QString subtitle;
  QString action;
};

// A sponsor banner: dark band, an emblem on the left, two lines of text and
// an action button on the right.
void DrawBanner(QPainter& p, const BannerText& text, bool reversed, const Painting& emblem) {
  const QRectF band(0, 0, 468, 61);
  QLinearGradient fill(band.topLeft(), band.topRight());
  fill.setColorAt(reversed ? 1 : 0, kNavyDark);
  fill.setColorAt(0.55, kNavy);
  fill.setColorAt(reversed ? 0 : 1, kBlue.darker(120));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRect(band);
  p.setPen(QPen(QColor(255, 255, 255, 18), 9));
  for (double x = -40; x < 500; x += 38) p.drawLine(QPointF(x, 70), QPointF(x + 50, -10));
  p.setPen(QPen(kOrange, 3));
  p.drawLine(QPointF(0, 59.5), QPointF(468, 59.5));
  // The painter's state is not saved around this call. Pen, brush and font are set again below,
  // but a transform or clip left by `emblem` would carry over to the text.
  emblem(p);

  const double text_left = 76;
  const QRectF action(350, 15, 106, 30);
  const double text_width = action.left() - text_left - 12;
  p.setPen(Qt::white);
  p.setFont(Fitting(text.title, 19, true, text_width));
  p.drawText(QRectF(text_left, 6, text_width, 26), Qt::AlignLeft | Qt::AlignVCenter, text.title);
  p.setPen(kSky);
  p.setFont(Fitting(text.subtitle, 12, false, text_width));
  p.drawText(QRectF(text_left, 32, text_width, 20), Qt::AlignLeft | Qt::AlignVCenter, text.subtitle);

  DrawButtonShape(p, action, 8);
  p.setPen(kNavyDark);
  p.setFont(Fitting(text.action, 13, true, action.width() - 12));
  p.drawText(action, Qt::AlignCenter, text.action);
}

void DrawBanner1(QPainter& p) {
  DrawBanner(p, {QStringLiteral("Korvex Meter"), QStringLiteral("How fast is your connection really?"),
                 QStringLiteral("Test now \u203A")},
             false, [](QPainter& q) { DrawGauge(q, QPointF(36, 34), 21, 25, Qt::white); });
}

void DrawBanner2(QPainter& p) {
  DrawBanner(p, {QStringLiteral("Is your broadband up to speed?"), QStringLiteral("A free download check in seconds."),
                 QStringLiteral("Check it \u203A")},
             true, [](QPainter& q) {
               // The arrow and the bar under it are offsets from `centre`, so moving that point
               // moves the whole emblem.
               const QPointF centre(36, 30);
               q.setPen(QPen(Qt::white, 3));
               q.setBrush(kBlue);
               q.drawEllipse(centre, 21, 21);
               QPainterPath arrow;
               arrow.moveTo(centre + QPointF(-5, -13));
               arrow.lineTo(centre + QPointF(5, -13));
               arrow.lineTo(centre + QPointF(5, 0));
               arrow.lineTo(centre + QPointF(11, 0));
               arrow.lineTo(centre + QPointF(0, 12));
               arrow.lineTo(centre + QPointF(-11, 0));
               arrow.lineTo(centre + QPointF(-5, 0));
               arrow.closeSubpath();
               q.setPen(QPen(QColor(0xA8, 0x5A, 0x00), 1.2));
               q.setBrush(kAmber);
               q.drawPath(arrow);
               q.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
               q.drawLine(centre + QPointF(-10, 15.5), centre + QPointF(10, 15.5));
             });
}

void DrawDonate(QPainter& p) {
  DrawButtonShape(p, QRectF(0.5, 0.5, 61, 30), 7);
  const QString word = QStringLiteral("Donate");
  const QFont font = Fitting(word, 12, true, 40);
  const double word_width = QFontMetricsF(font).horizontalAdvance(word);
  const double heart = 8;
  // Centres heart, gap of 3 and word together in the 62 pixel button. A word 40 wide gives (62 - 8
  // - 3 - 40) / 2 = 5.5.
  const double left = (62 - heart - 3 - word_width) / 2;
  QPainterPath shape;
  const QPointF top(left + heart / 2, 13.0);
  shape.moveTo(top);
  // Four curves: the right lobe, down to the point 7 below the notch, then the left side mirrored
  // back up to the start.
  shape.cubicTo(top + QPointF(0, -4), top + QPointF(heart / 2 + 1, -4), top + QPointF(heart / 2, 0.5));
  shape.cubicTo(top + QPointF(heart / 2, 3), top + QPointF(1, 5), top + QPointF(0, 7));
  shape.cubicTo(top + QPointF(-1, 5), top + QPointF(-heart / 2, 3), top + QPointF(-heart / 2, 0.5));
  shape.cubicTo(top + QPointF(-heart / 2 - 1, -4), top + QPointF(0, -4), top);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD3, 0x1F, 0x2F));
  p.drawPath(shape);
  p.setPen(kNavyDark);
  p.setFont(font);
  p.drawText(QRectF(left + heart + 3, 0, word_width + 1, 31), Qt::AlignLeft | Qt::AlignVCenter, word);
}

// The hand: index finger up, its tip at the hot spot (11, 1).
QImage DrawHandCursor() {
  QImage image = Draw(QSize(32, 32), [](QPainter& p) {
    QPainterPath hand;
    // The parts overlap. Under the default odd-even rule, areas covered twice would count as
    // outside and show as holes.
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(8.5, 1, 5.5, 17), 2.75, 2.75);     // index finger
    hand.addRoundedRect(QRectF(13.5, 9.5, 5, 10), 2.5, 2.5);      // middle finger
    hand.addRoundedRect(QRectF(18, 10.5, 5, 10), 2.5, 2.5);       // ring finger
    hand.addRoundedRect(QRectF(22.5, 12.5, 4.5, 9), 2.25, 2.25);  // little finger
    hand.addRoundedRect(QRectF(8.5, 15, 18.5, 15), 4, 4);         // palm
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-2.25, -10, 4.5, 12), 2.25, 2.25);
    QTransform turn;
    // The rotation acts on the thumb first and the shift second, so the thumb leans left about its
    // own origin, near its base, and that origin lands at (10, 24).
    turn.translate(10, 24);
    turn.rotate(-42);
    // Merges the parts into one outline, so the pen follows the outer edge and not the seams
    // between fingers and palm. The finger gaps are drawn separately below, as grey lines.
    hand = hand.united(turn.map(thumb)).simplified();
    p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 16), QPointF(14, 19.5));
    p.drawLine(QPointF(18.5, 17), QPointF(18.5, 20.5));
    p.drawLine(QPointF(23, 18), QPointF(23, 21));
  });
  // Saved inside the PNG as a text entry. It has to move with the index finger, which spans x 8.5
  // to 14 and starts at y 1.
  image.setText(QStringLiteral("HotSpot"), QStringLiteral("11,1"));
  return image;
}

// The logo's 54 units fill the width and its height is centred. For 128 the scale is about 2.37,
// the logo about 102 high and the offset 13. Translating before scaling keeps that offset in
// pixels.
QImage DrawIcon(int size) {
  return Draw(QSize(size, size), [size](QPainter& p) {
    const double scale = size / 54.0;
    p.translate(0, (size - 43.0 * scale) / 2);
    p.scale(scale, scale);
    DrawLogo(p);
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  // Fonts need this object, so it comes before the first drawing. It also takes Qt's own options
  // out of argc and argv, so the count is checked after it.
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
    return 2;
  }
  const QDir resources(QString::fromLocal8Bit(argv[1]));
  // Folders that exist are left alone. One that cannot be made shows up below, when Save fails to
  // write into it.
  for (const char* folder : {"pictures", "cursors", "icons"}) resources.mkpath(QString::fromLatin1(folder));
  const auto picture = [&](const char* name) { return resources.filePath(QStringLiteral("pictures/%1.png").arg(QLatin1String(name))); };

  bool saved = true;
  // &= still calls Save after a failure, so the other pictures are tried, and one failed write is
  // enough for exit code 1.
  saved &= Save(Draw(QSize(54, 43), DrawLogo), picture("logo"));
  saved &= Save(Draw(QSize(54, 43), [](QPainter& p) { DrawSmile(p, 0); }), picture("smile0"));
  saved &= Save(Draw(QSize(54, 43), [](QPainter& p) { DrawSmile(p, 1); }), picture("smile1"));
  saved &= Save(Draw(QSize(64, 64), DrawInstructions), picture("instructions"));
  saved &= Save(Draw(QSize(468, 61), DrawBanner1), picture("banner1"));
  saved &= Save(Draw(QSize(468, 61), DrawBanner2), picture("banner2"));
  saved &= Save(Draw(QSize(62, 31), DrawDonate), picture("donate"));
  saved &= Save(DrawIcon(128), picture("korvex-icon"));
  saved &= Save(DrawHandCursor(), resources.filePath(QStringLiteral("cursors/hand.png")));
  for (int size : {16, 32, 48, 64, 128, 256}) {
    saved &= Save(DrawIcon(size), resources.filePath(QStringLiteral("icons/korvex-%1.png").arg(size)));
  }
  return saved ? 0 : 1;
}
