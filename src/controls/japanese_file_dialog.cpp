/*
 * Adapts Qt's widget file dialog to Japanese. A proxy model rewrites the list's size, type and
 * date texts and its column headers; MakeFileDialogJapanese installs that proxy once, enlarges the
 * dialog and sizes the side panel and the detail columns. The proxy reads each entry from the
 * source QFileSystemModel through mapToSource and keeps no state of its own. The layout part finds
 * the dialog's child widgets by object name and skips any it cannot find.
 */
#include "controls/japanese_file_dialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>

namespace verda {

namespace {

/// The file list's columns as QFileSystemModel has them.
enum FileColumn : int { kName = 0, kSize = 1, kType = 2, kModified = 3 };

/// Passes the file system model through, with the size, type and date of
/// each entry in Japanese.
class JapaneseFileListModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        // Only the display texts of the size, type and date columns change; names and every other
        // role pass straight through.
        if (role != Qt::DisplayRole || index.column() == kName) {
            return QIdentityProxyModel::data(index, role);
        }
        // Without a file system model underneath there is no QFileInfo to read, so the source's
        // own text stays.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr) {
            return QIdentityProxyModel::data(index, role);
        }
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        switch (index.column()) {
        case kSize:
            if (info.isDir()) {
                return QString();
            }
            // "KB" as the Japanese desktop writes it, not the IEC "KiB".
            return japanese.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
        case kType:
            if (info.isDir()) {
                return QStringLiteral("フォルダー");
            }
            // Files keep the source model's type text; only folders need the Japanese word.
            return QIdentityProxyModel::data(index, role);
        case kModified:
            return japanese.toString(info.lastModified(), QStringLiteral("yyyy/MM/dd HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case kName:
                return QStringLiteral("名前");
            case kSize:
                return QStringLiteral("サイズ");
            case kType:
                return QStringLiteral("種類");
            case kModified:
                return QStringLiteral("更新日時");
            default:
                break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

void MakeFileDialogJapanese(QFileDialog& dialog) {
    // A proxy of this type already in place means an earlier call did this, so repeated calls
    // install it only once.
    if (dynamic_cast<JapaneseFileListModel*>(dialog.proxyModel()) == nullptr) {
        dialog.setProxyModel(new JapaneseFileListModel(&dialog));
    }
    // expandedTo only grows: a dialog already larger than 820 by 480 keeps its size.
    dialog.resize(dialog.size().expandedTo(QSize(820, 480)));
    // The places at the side wide enough for "コンピュータ".
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
        // Uses the width after the resize above, so the list gets the rest: at 820 wide, 170 and
        // 650.
        splitter->setSizes({170, dialog.width() - 170});
    }
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics = details->fontMetrics();
        QHeaderView* header = details->header();
        // The name takes the room the other columns leave.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(kName, QHeaderView::Stretch);
        // Each fixed column is as wide as a sample of its longest expected text in the view's own
        // font, plus padding.
        header->resizeSection(kSize, metrics.horizontalAdvance(QStringLiteral("000.0 MB")) + 24);
        header->resizeSection(
            kType, metrics.horizontalAdvance(QStringLiteral("PDF ドキュメントの種類")) + 16);
        header->resizeSection(kModified,
                              metrics.horizontalAdvance(QStringLiteral("0000/00/00 00:00")) + 24);
    }
}

} // namespace verda
