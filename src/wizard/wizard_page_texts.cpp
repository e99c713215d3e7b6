/*
 * Builds the wizard's page texts from the source and target names and from whether the host
 * started the run. It also lists the pages to remove for a data kind.
 */
#include "wizard/wizard_page_texts.h"

#include <string>

namespace verda {

namespace {

/// Puts the two names into a text with two "%s" placeholders (or one).
std::string WithNames(std::string_view pattern, std::string_view first,
                      std::string_view second = {}) {
    std::string text(pattern);
    for (std::string_view name : {first, second}) {
        // Each pass replaces the first remaining "%s", so the placeholders are filled in order;
        // with a single placeholder the loop stops and the second name is not used.
        const std::size_t at = text.find("%s");
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, name);
    }
    return text;
}

} // namespace

WizardPageTexts MakeWizardPageTexts(std::string_view source, std::string_view target,
                                    bool hostStarted) {
    WizardPageTexts texts;
    if (hostStarted) {
        texts.introText.push_back(
            WithNames("『%s』から『%s』へデータの連動をおこないます。", source, target));
    } else {
        texts.introText.push_back(
            WithNames("『%s』から『%s』へデータを連動させるための", source, target));
        texts.introText.emplace_back("中間ファイルを作成します。");
    }
    texts.introNote.push_back(WithNames("『%s』が起動している場合は終了してください。", source));
    // Five empty lines push the closing instruction down, giving the note seven lines in all.
    texts.introNote.insert(texts.introNote.end(), 5, std::string());
    texts.introNote.emplace_back("作成を始めるには[次へ]をクリックしてください。");
    texts.dataPageLabel = "連動元となる対象データを「データ選択を開く」ボタンを押して指定します。";
    if (!hostStarted) {
        texts.outputPageLabel =
            WithNames("連動先となる『%s』で使用する中間ファイルを指定します。", target);
    }
    return texts;
}

std::vector<std::string> RemovedWizardPages(std::string_view kind, bool hostStarted) {
    // page6, page7 and page8 are always removed. For example, kind "HJ_G" started by hand also
    // loses page9, page3 and page10.
    std::vector<std::string> pages = {"page6", "page7", "page8"};
    if (kind != "HJ" && kind != "RC") {
        pages.emplace_back("page9");
    }
    if (kind == "HJ_G" || kind == "ST_G" || kind == "RC_G") {
        pages.emplace_back("page3");
    }
    if (kind != "UG_G") {
        pages.emplace_back("page10");
    }
    if (hostStarted) {
        // Host-started runs lose page4, the output-file page, because the host's argument already
        // names the output file.
        pages.emplace_back("page4");
    }
    return pages;
}

} // namespace verda
