// The wizard program exactly as verda-rendo runs it, with an operator at the
// keyboard played from the environment: signs on with VERDA_PROBE_OPERATOR
// and VERDA_PROBE_PASSWORD, opens the data set named VERDA_PROBE_DATA in the
// data selection, and prints "ready" on standard output once it waits on
// the data page. What happens then (a stop signal) is up to the test.

#include "selection_ui/data_selection_dialog.h"
#include "support/when_modal.h"
#include "wizard/linkage_wizard_window.h"
#include "wizard/rendo_program.h"
#include "wizard/sign_on_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cstdio>

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void ChooseDataSet(verda::LinkageWizardWindow& form) {
    const QString name = qEnvironmentVariable("VERDA_PROBE_DATA");
    verda::test::WhenModal<verda::DataSelectionDialog>([name](verda::DataSelectionDialog* box) {
        QTableWidget* grid = box->grid();
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                if (grid->item(row, column) != nullptr && grid->item(row, column)->text() == name) {
                    grid->setFocus();
                    while (grid->currentRow() != row) {
                        QTest::keyClick(grid, grid->currentRow() < row ? Qt::Key_Down : Qt::Key_Up);
                    }
                    QTest::keyClick(grid, Qt::Key_Return);
                    return;
                }
            }
        }
        box->reject();
    });
    form.openSelectionButton()->click();
    Say(form.dataInfoList()->rowCount() > 1 ? "ready" : "no-data-set");
}

} // namespace

int main(int argc, char** argv) {
    verda::RendoProgramObserver observer;
    observer.formReady = [](verda::LinkageWizardWindow& form) {
        verda::test::WhenModal<verda::SignOnDialog>([](verda::SignOnDialog* box) {
            box->codeEdit()->setText(qEnvironmentVariable("VERDA_PROBE_OPERATOR"));
            box->passwordEdit()->setText(qEnvironmentVariable("VERDA_PROBE_PASSWORD"));
            box->okButton()->click();
        });
        QObject::connect(&form, &verda::LinkageWizardWindow::signOnFinished, &form,
                         [&form](bool running) {
                             if (!running) {
                                 Say("not-signed-on");
                                 return;
                             }
                             form.nextButton()->click();
                             QMetaObject::invokeMethod(
                                 &form, [&form] { ChooseDataSet(form); }, Qt::QueuedConnection);
                         });
    };
    return verda::RunRendoProgram(argc, argv, observer);
}
