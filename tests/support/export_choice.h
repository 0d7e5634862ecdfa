#pragma once

// The export's choice dialog answered as a user answers it, for every test that exports: the boxes
// ticked, a change that may arrive while the dialog waits, then Export pressed.
#include "calculators/export_options_dialogs.h"
#include "ui/window_services.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace zephrune::testing {

// How the export's choice dialog is answered: `choose` sets its boxes (left as the preferences hold
// them when it is empty), `whileOpen` runs while the dialog waits (a change that arrives then),
// then Export is pressed.
struct ExportChoice {
    std::function<void(ExportChoiceDialog&)> choose = {};
    std::function<void()> whileOpen = {};
};

// Every box of the dialog ticked.
inline void tickEveryBox(ExportChoiceDialog& choice) {
    for (QCheckBox* box : choice.boxes()) {
        box->setChecked(true);
    }
}

// The first box of the dialog ticked, the others left as they are.
inline void tickFirstBox(ExportChoiceDialog& choice) {
    ASSERT_FALSE(choice.boxes().empty());
    choice.boxes().front()->setChecked(true);
}

// `choice` answered as `answer` says, Export (`Command1`) pressed; the dialog's result (Accepted).
inline int answerExportChoice(ExportChoiceDialog& choice, const ExportChoice& answer = {}) {
    if (answer.choose) {
        answer.choose(choice);
    }
    if (answer.whileOpen) {
        answer.whileOpen();
    }
    auto* exportButton = choice.findChild<QPushButton*>(QStringLiteral("Command1"));
    EXPECT_NE(exportButton, nullptr);
    if (exportButton != nullptr) {
        exportButton->click();
    }
    EXPECT_TRUE(choice.confirmed());
    return choice.result();
}

// A scripted dialog runner: an export's choice dialog answered as `answer` says
// (answerExportChoice), any other dialog by `otherwise`, or cancelled when there is none.
inline DialogRunner answeringExportChoice(ExportChoice answer = {}, DialogRunner otherwise = {}) {
    return [answer = std::move(answer), otherwise = std::move(otherwise)](QDialog& dialog) {
        if (auto* choice = qobject_cast<ExportChoiceDialog*>(&dialog)) {
            return answerExportChoice(*choice, answer);
        }
        return otherwise ? otherwise(dialog) : int(QDialog::Rejected);
    };
}

// `act` run while `runner` answers an export's choice dialog as `answer` says, and any other
// dialog as it did before; then `runner` is as it was.
inline void withExportChoice(DialogRunner& runner, ExportChoice answer,
                             const std::function<void()>& act) {
    const DialogRunner before = runner;
    runner = answeringExportChoice(std::move(answer), before);
    act();
    runner = before;
}

} // namespace zephrune::testing
