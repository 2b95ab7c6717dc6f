/*
 * Keeps cursors by number and applies one to the whole application through Qt's stack of override
 * cursors. The flag overriding_ tells whether this class has an entry on that stack, so it holds
 * at most one and each push is matched by one pop.
 */
#include "app/qt/application_cursors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

namespace korvex::app {

std::optional<QCursor> LoadCursorResource(const QString& name) {
  const QImage picture(QStringLiteral(":/cursors/") + name);
  if (picture.isNull()) return std::nullopt;
  QPoint hot_spot(picture.width() / 2, picture.height() / 2);
  const QStringList xy = picture.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
  if (xy.size() == 2) {
    bool x_ok = false;
    bool y_ok = false;
    const QPoint stored(xy[0].trimmed().toInt(&x_ok), xy[1].trimmed().toInt(&y_ok));
    // A stored spot counts only if both numbers parse and it lies inside the picture: at 32 by 32,
    // "31,0" is taken, while "32,0" keeps the centre, 16,16.
    if (x_ok && y_ok && picture.rect().contains(stored)) hot_spot = stored;
  }
  return QCursor(QPixmap::fromImage(picture), hot_spot.x(), hot_spot.y());
}

ApplicationCursors::ApplicationCursors() { table_.emplace(kHandPointCursor, QCursor(Qt::PointingHandCursor)); }

// Takes the override off again, so this object must go before the QApplication does.
ApplicationCursors::~ApplicationCursors() { SetScreenCursor(kDefaultCursor); }

void ApplicationCursors::Register(CursorNumber number, const std::string& resource) {
  // A resource that cannot be loaded leaves the number as it was.
  if (auto cursor = LoadCursorResource(QString::fromStdString(resource))) table_.insert_or_assign(number, *cursor);
}

std::optional<QCursor> ApplicationCursors::Find(CursorNumber number) const {
  const auto found = table_.find(number);
  if (found == table_.end()) return std::nullopt;
  return found->second;
}

void ApplicationCursors::SetScreenCursor(CursorNumber number) {
  screen_cursor_ = number;
  // The default and an unregistered number both end the override, though screen_cursor_ still
  // keeps the number asked for.
  const std::optional<QCursor> cursor = number == kDefaultCursor ? std::nullopt : Find(number);
  if (!cursor) {
    if (overriding_) QGuiApplication::restoreOverrideCursor();
    overriding_ = false;
  } else if (overriding_) {
    // Replaces the top entry; a second push here would need a second restore.
    QGuiApplication::changeOverrideCursor(*cursor);
  } else {
    QGuiApplication::setOverrideCursor(*cursor);
    overriding_ = true;
  }
}

}  // namespace korvex::app
