#pragma once

#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvane::view {

/// The e-mail code button of the account forms: asks the server to send a
/// code to the address `email()` gives, then counts down before it can ask
/// again (120 seconds the first time on a page, 60 after). Its timer ends
/// with the page.
class EmailCodeButton : public QPushButton {
    Q_OBJECT
public:
    EmailCodeButton(std::function<QString()> email, QWidget* parent);
    /// Seconds the running count has left (0: none).
    int remaining() const { return m_remaining; }
    /// The length of the next count.
    int nextCount() const { return m_next; }

private:
    void request();
    void tick();

    std::function<QString()> m_email;
    QTimer* m_timer;
    int m_remaining = 0;
    int m_next = 120;
};

/// One input of an account form with the message under it.
struct AccountField {
    QLineEdit* edit = nullptr;
    QLabel* error = nullptr;
    QString emptyMessage;

    /// Shows `message` under the input ("" clears it); false when one is shown.
    bool mark(const QString& message);
    QString text() const;
};

/// The layout the four account pages share: a form 400 pixels wide, centred,
/// headed by "Orvane"; filled inputs with their label as hint; a main
/// button 50 pixels high.
class AccountForm : public QWidget {
    Q_OBJECT
public:
    explicit AccountForm(QWidget* parent = nullptr);

protected:
    AccountField addField(const QString& hint, const QString& emptyMessage, bool hidden, QWidget* beside = nullptr);
    QPushButton* addMainButton(const QString& text);
    QPushButton* addLinkButton(const QString& text);
    /// Every field filled; each empty one is marked with its message.
    static bool filled(QList<AccountField*> fields);
    /// The password and its confirmation equal; both marked when not.
    static bool samePasswords(AccountField& password, AccountField& confirm);

    QVBoxLayout* m_column = nullptr;
};

/// The sign-in page (route `/login`) with the registration, password reset
/// and e-mail change pages on top of it.
class LoginPage : public QStackedWidget {
    Q_OBJECT
public:
    enum Page { SignIn = 0, Register = 1, ResetPassword = 2, ChangeEmail = 3 };
    explicit LoginPage(QWidget* parent = nullptr);
    void open(Page page) { setCurrentIndex(page); }
};

class SignInForm : public AccountForm {
    Q_OBJECT
public:
    explicit SignInForm(LoginPage* page);
    QLineEdit* nameField() const { return m_name.edit; }
    QLineEdit* passwordField() const { return m_password.edit; }
    QCheckBox* agreement() const { return m_agreement; }
    QPushButton* signInButton() const { return m_signIn; }

private:
    void signIn();
    void showMore();

    LoginPage* m_page;
    AccountField m_name;
    AccountField m_password;
    QCheckBox* m_agreement = nullptr;
    QPushButton* m_signIn = nullptr;
};

class RegisterForm : public AccountForm {
    Q_OBJECT
public:
    explicit RegisterForm(LoginPage* page);
    AccountField name, email, code, password, confirm;
    EmailCodeButton* codeButton = nullptr;
    QPushButton* registerButton = nullptr;
};

class ResetPasswordForm : public AccountForm {
    Q_OBJECT
public:
    explicit ResetPasswordForm(LoginPage* page);
    AccountField email, code, password, confirm;
    EmailCodeButton* codeButton = nullptr;
    QPushButton* changeButton = nullptr;
};

class ChangeEmailForm : public AccountForm {
    Q_OBJECT
public:
    explicit ChangeEmailForm(LoginPage* page);
    AccountField email, code, newEmail, newCode;
    EmailCodeButton* codeButton = nullptr;
    EmailCodeButton* newCodeButton = nullptr;
    QPushButton* bindButton = nullptr;
};

} // namespace orvane::view
