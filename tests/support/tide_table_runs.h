#pragma once

// The tide tables' windows as the tests answer them: the year book and the tide-table pictures,
// each set to a run of months and carried out.
#include "tables/conversion_window.h"
#include "tables/table_picture_window.h"
#include "tables/year_book_window.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace zephrune::testing {

// Shows the year book or the tide-table picture window `dialog` set to `count` months from the
// month `month` (1 to 12) of the year `year` (AD 1 to 4700; the year list runs from the last).
inline void chooseMonths(QDialog& dialog, int year, int month, int count) {
    dialog.show();
    dialog.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(4700 - year);
    dialog.findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(month - 1);
    dialog.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(count);
}

// How the dialogs of the year book's command are run: the year book window set by `choose` and
// printed; any other cancelled.
inline std::function<int(QDialog&)> printingYearBook(std::function<void(QDialog&)> choose) {
    return [choose = std::move(choose)](QDialog& dialog) {
        if (qobject_cast<YearBookWindow*>(&dialog) != nullptr) {
            choose(dialog);
            dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return dialog.result();
        }
        dialog.reject();
        return dialog.result();
    };
}

// How the dialogs of the pictures' command are run: the conversion window as it runs (counted in
// `conversions`, when given); the picture window set by `choose`, given the folder `folder` and
// carried out; any other cancelled.
inline std::function<int(QDialog&)> makingPictures(const QString& folder,
                                                   std::function<void(QDialog&)> choose,
                                                   int* conversions = nullptr) {
    return [folder, choose = std::move(choose), conversions](QDialog& dialog) {
        if (auto* conversion = qobject_cast<ConversionWindow*>(&dialog)) {
            if (conversions != nullptr) {
                ++*conversions;
            }
            return conversion->exec();
        }
        if (auto* pictures = qobject_cast<TablePictureWindow*>(&dialog)) {
            choose(dialog);
            EXPECT_TRUE(pictures->setFolder(folder));
            dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return dialog.result();
        }
        dialog.reject();
        return dialog.result();
    };
}

} // namespace zephrune::testing
