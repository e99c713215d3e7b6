#pragma once

class QFileDialog;

namespace verda {

/// Makes Qt's own file dialog (the widget dialog, DontUseNativeDialog) wholly
/// Japanese and readable. Qt's Japanese translations leave three texts of
/// its file list in English: the type "Folder" (its context has no Japanese
/// text), sizes in "KiB" and dates in the system locale's form ("14 Dec
/// 2025"). The list shows them as "フォルダー", "12.1 KB" and "2025/12/14
/// 10:20" instead, its columns as wide as their texts, in a dialog large
/// enough for them. Call after the options are set, before it is shown.
void MakeFileDialogJapanese(QFileDialog& dialog);

} // namespace verda
