#pragma once

namespace verda {

/// Loads Qt's own Japanese texts (standard buttons, the file dialog, the
/// context menus of edit fields) into the application. Call once after the
/// application object exists. False when the translation files are missing;
/// the windows then show Qt's English texts.
bool InstallJapaneseTranslations();

} // namespace verda
