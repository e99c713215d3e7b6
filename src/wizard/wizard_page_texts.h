#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// The texts of the wizard's first pages, which depend on the programs
/// linked and on whether the tax-return application started the wizard.
struct WizardPageTexts {
    std::vector<std::string> introText; ///< page1, upper memo
    std::vector<std::string> introNote; ///< page1, lower memo
    std::string dataPageLabel;          ///< page2, above the data selection button
    /// page4; empty when the host started the wizard (the page is gone).
    std::string outputPageLabel;
};

/// source: product name of the accounting system; target: the program that
/// reads the intermediate file ("所得税のヴェルダ（減価償却）").
WizardPageTexts MakeWizardPageTexts(std::string_view source, std::string_view target,
                                    bool hostStarted);

/// Names of the family's pages that a linkage kind does not use ("page6",
/// "page7", "page8" always, "page9" unless "HJ"/"RC", "page3" for "HJ_G",
/// "ST_G", "RC_G", "page10" unless "UG_G"), followed by "page4" when the
/// host started the wizard.
std::vector<std::string> RemovedWizardPages(std::string_view linkageKind, bool hostStarted);

} // namespace verda
