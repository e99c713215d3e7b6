/*
 * Saves a PNG picture of a widget into the folder named by the environment, and for a window draws
 * a title strip above the grabbed client area.
 */
#include "controls/screenshot.h"

#include "controls/japanese_font.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace verda {

namespace {

constexpr int kTitleHeight = 22;

QImage WithTitleStrip(const QPixmap& client, const QString& title) {
    // The image has the client's width and the client's height plus 22: a 380 by 100 client gives
    // 380 by 122.
    QImage image(client.width(), client.height() + kTitleHeight, QImage::Format_RGB32);
    image.fill(QColor(0xdd, 0xe4, 0xee));
    QPainter painter(&image);
    painter.setFont(PGothicFont(12));
    painter.setPen(Qt::black);
    painter.drawText(QRect(6, 0, client.width() - 12, kTitleHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.drawPixmap(0, kTitleHeight, client);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The far edges are width-1 and height-1, so the one-pixel frame lies inside the image.
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    return image;
}

} // namespace

QString SaveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable(kScreenshotDirVariable);
    // mkpath also succeeds when the folder already exists; when it cannot create the folder, the
    // result is empty, as when the variable is unset.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return {};
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const QPixmap client = widget.grab();
    const QImage image =
        widget.isWindow() ? WithTitleStrip(client, widget.windowTitle()) : client.toImage();
    return image.save(path, "PNG") ? path : QString();
}

} // namespace verda
