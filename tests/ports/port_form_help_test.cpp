// F1 in the port form, a modal window, opens help in front of the form and usable beside it,
// while the form stays open: the help window is the form's transient window (the window manager
// keeps it above the form; tests/desktop checks the stacking where a display is at hand), and a
// click reaches it through the window system.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "ports/port_form.h"
#include "support/port_form_fixture.h"
#include "ui/scripted_services.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(PortFormHelp, F1OpensHelpInFrontOfTheFormAndUsable) {
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        QTemporaryDir folder;
        AppState state;
        state.paths = DataPaths::under(folder.path());
        testing::writePortFormFixture(state);
        state.language = language;
        ApplyColourScheme(state.colours, 0.0f);
        state.preferences.activePortIndex = 1;
        ScriptedServices scripted;
        QtHelpService help({QtHelpService::builtBookFolder()}, language);
        const WindowServices services{scripted.messages,
                                      help,
                                      scripted.clock,
                                      scripted.clipboard,
                                      scripted.passwordPrompt,
                                      scripted.colourChooser,
                                      [](QDialog& dialog) { return dialog.exec(); }};
        PortForm form(state, services, PortFormMode::Create);

        bool opened = false;
        bool inFrontOfTheForm = false;
        bool clickReachedIt = false;
        bool formStillOpen = false;
        QTimer::singleShot(0, &form, [&] {
            form.activateWindow();
            if (QTest::qWaitForWindowActive(&form)) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget*>(&form),
                                Qt::Key_F1);
            }
            HelpWindow* window = help.window();
            opened = window != nullptr && window->isVisible();
            if (opened) {
                inFrontOfTheForm = window->windowHandle()->transientParent() == form.windowHandle();
                window->showPage(QStringLiteral("main-window.html"));
                auto* home = window->findChild<QPushButton*>(QStringLiteral("helpHome"));
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                                  home->mapTo(window, home->rect().center()));
                clickReachedIt =
                    window->currentPage().path().endsWith(QStringLiteral("index.html"));
            }
            formStillOpen = form.isVisible();
            form.reject();
        });
        form.exec();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(inFrontOfTheForm);
        EXPECT_TRUE(clickReachedIt);
        EXPECT_TRUE(formStillOpen);
        help.closeAll();
    }
}

} // namespace
} // namespace zephrune
