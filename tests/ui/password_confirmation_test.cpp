#include "ui/password_confirmation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using Step = PasswordConfirmation::Step;

// A window with the four controls of the flow.
struct ConfirmationWindow {
    QWidget window;
    QLineEdit* password = new QLineEdit(&window);
    QLabel* confirmationLabel = new QLabel(&window);
    QLineEdit* confirmation = new QLineEdit(&window);
    QPushButton* action = new QPushButton(&window);
    PasswordConfirmation flow{password, confirmationLabel, confirmation, action};
};

// Typed once, then again: the confirmation appears on the first action, the action comes back
// when both match, and only then is the password confirmed.
TEST(PasswordConfirmation, AsksForTheSamePasswordTwice) {
    ConfirmationWindow w;
    EXPECT_TRUE(w.confirmation->isHidden());
    EXPECT_TRUE(w.confirmationLabel->isHidden());
    EXPECT_FALSE(w.confirmation->isEnabled());

    // Blanks only are no password; nothing else changes.
    w.password->setText(QStringLiteral("   "));
    EXPECT_EQ(w.flow.next(), Step::Empty);
    EXPECT_TRUE(w.confirmation->isHidden());

    w.password->setText(QStringLiteral("Secret1"));
    w.confirmation->setText(QStringLiteral("left over"));
    EXPECT_EQ(w.flow.next(), Step::ConfirmationShown);
    EXPECT_FALSE(w.confirmation->isHidden());
    EXPECT_FALSE(w.confirmationLabel->isHidden());
    EXPECT_TRUE(w.confirmation->isEnabled());
    EXPECT_TRUE(w.confirmation->text().isEmpty());
    EXPECT_FALSE(w.password->isEnabled());
    EXPECT_FALSE(w.action->isEnabled());

    // Another text (case counts) does not confirm; Enter then does nothing.
    w.confirmation->setText(QStringLiteral("secret1"));
    EXPECT_FALSE(w.action->isEnabled());
    EXPECT_EQ(w.flow.next(), Step::NotConfirmed);

    w.confirmation->setText(QStringLiteral("Secret1"));
    EXPECT_TRUE(w.action->isEnabled());
    EXPECT_FALSE(w.confirmation->isEnabled());
    EXPECT_EQ(w.flow.next(), Step::Confirmed);
    EXPECT_EQ(w.flow.confirmedText(), QStringLiteral("Secret1"));
}

} // namespace
} // namespace zephrune
