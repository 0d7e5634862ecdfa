/*
 * A Google Test fixture that gives each test its own temporary folder holding the fixture
 * database, set to English with "Brest" active, plus helpers that open a port form and reach its
 * controls through object names such as "Text7", "Combo5" and "Option1". Each form is built from
 * the current state when it is opened, so a test sets language, unit or preferences first and then
 * calls open.
 */
#pragma once

// The port form as its tests open it: on the small database of every kind of port in every
// database (support/port_form_fixture.h), in English, "Brest" active, through the scripted
// services; with the form's controls reached by their names.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/password_digest.h"
#include "data/port_save.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "ports/port_form.h"
#include "ports/port_form_command.h"
#include "ports/port_form_texts.h"
#include "support/port_form_fixture.h"
#include "ui/password_prompt.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/window_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {

class PortFormTest : public ::testing::Test {
protected:
    // The paths must point into the temporary folder before the fixture is written there, and the
    // port list it writes must exist before a port can be activated.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        testing::writePortFormFixture(state);
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        activate("Brest");
    }
    // Stores the named port's index in the preferences, then loads that port as the active one; a
    // failed load fails the test.
    void activate(const char* name) {
        state.preferences.activePortIndex =
            static_cast<std::int16_t>(findPortNamed(state.portList, name));
        ASSERT_TRUE(activateStoredPort(state).ok());
    }
    void setUnit(HeightUnit unit) { state.preferences.heightUnitFactor = heightUnitFactor(unit); }
    // The form works against the shared state and the scripted services; actions default to none.
    std::unique_ptr<PortForm> open(PortFormMode mode, PortFormActions actions = {}) {
        return std::make_unique<PortForm>(state, scripted.services(), mode, std::move(actions));
    }
    static QString text(const PortForm& form, int n) {
        return form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n))->text();
    }
    static QLineEdit* field(const PortForm& form, int n) {
        return form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
    }
    static QComboBox* combo(const PortForm& form, int n) {
        return form.findChild<QComboBox*>(QStringLiteral("Combo%1").arg(n));
    }
    static QRadioButton* option(const PortForm& form, int n) {
        return form.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(n));
    }
    // Chooses entry `name` of the edit form's port list as the user does.
    static void choosePort(PortForm& form, const QString& name) {
        QComboBox* list = combo(form, 10);
        const int entry = list->findText(name, Qt::MatchStartsWith);
        ASSERT_GE(entry, 0) << name.toStdString();
        list->setCurrentIndex(entry);
        emit list->activated(entry);
    }

    // Declared first, the folder is destroyed last, after the state and services that use its
    // files.
    QTemporaryDir dir;
    AppState state;
    ScriptedServices scripted;
};

} // namespace zephrune
