#include "settings_dialogs/api_key_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/browser.h"
#include "look/constants.h"
#include "look/readable_colours.h"

namespace zorva {
namespace {

constexpr int kWidth = 400;

QLabel* wrapped_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(make_font(QStringLiteral("Segoe UI"), 10));
    return label;
}

}  // namespace

const QString ApiKeyDialog::kHelpAddress =
    QStringLiteral("https://rapidapi.com/meteostat/api/meteostat");

ApiKeyDialog::ApiKeyDialog(QWidget* owner, Save save) : QDialog(owner), save_(std::move(save)) {
    setWindowTitle(QStringLiteral("Klucz API"));
    setObjectName(QStringLiteral("api_key_dialog"));
    setModal(true);
    setFixedWidth(kWidth);

    label_opis = wrapped_label(
        QStringLiteral("Dane pogodowe pochodzą z serwisu Meteostat, udostępnianego przez "
                       "RapidAPI. Do ich pobierania potrzebny jest Twój własny, bezpłatny "
                       "klucz API."));

    btn_jak_zdobyc = new QPushButton(QStringLiteral("Jak zdobyć klucz?"));
    btn_jak_zdobyc->setFlat(true);
    btn_jak_zdobyc->setAutoDefault(false);
    btn_jak_zdobyc->setCursor(Qt::PointingHandCursor);
    btn_jak_zdobyc->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none; "
                       "text-align: left; padding: 2px 0px; }")
            .arg(KEY_HELP_LINK));
    btn_jak_zdobyc->setAccessibleDescription(kHelpAddress);
    btn_jak_zdobyc->setToolTip(kHelpAddress);
    connect(btn_jak_zdobyc, &QPushButton::clicked, this,
            [] { open_in_browser(QUrl(kHelpAddress)); });

    auto* label_pole = new QLabel(QStringLiteral("Klucz API:"));
    edit_klucz = new QLineEdit;
    edit_klucz->setEchoMode(QLineEdit::Password);
    edit_klucz->setAccessibleName(QStringLiteral("Klucz API"));
    label_pole->setBuddy(edit_klucz);

    check_pokaz = new QCheckBox(QStringLiteral("Pokaż klucz"));
    connect(check_pokaz, &QCheckBox::toggled, edit_klucz, [this](bool shown) {
        edit_klucz->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });

    label_uwaga = wrapped_label(QString());
    label_uwaga->setStyleSheet(QStringLiteral("color: %1;").arg(DIALOG_NOTICE_COLOUR));
    label_uwaga->hide();

    // Made inside the dialog, so that "Zapisz" is the dialog's own default
    // button: Return saves again after the focus has passed other buttons.
    auto* buttons = new QDialogButtonBox(this);
    btn_zapisz = buttons->addButton(QStringLiteral("Zapisz"), QDialogButtonBox::AcceptRole);
    btn_anuluj = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    btn_zapisz->setDefault(true);
    btn_anuluj->setAutoDefault(false);
    connect(btn_zapisz, &QPushButton::clicked, this, &ApiKeyDialog::on_save);
    connect(btn_anuluj, &QPushButton::clicked, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(6);
    column->addWidget(label_opis);
    column->addWidget(btn_jak_zdobyc, 0, Qt::AlignLeft);
    column->addSpacing(6);
    column->addWidget(label_pole);
    column->addWidget(edit_klucz);
    column->addWidget(check_pokaz);
    column->addWidget(label_uwaga);
    column->addSpacing(6);
    column->addWidget(buttons);

    // From the field: the toggle, then the buttons, then the link.
    setTabOrder(edit_klucz, check_pokaz);
    setTabOrder(check_pokaz, btn_zapisz);
    setTabOrder(btn_zapisz, btn_anuluj);
    setTabOrder(btn_anuluj, btn_jak_zdobyc);
    edit_klucz->setFocus(Qt::OtherFocusReason);
}

void ApiKeyDialog::set_notice(const QString& text) {
    label_uwaga->setText(text);
    label_uwaga->setVisible(!text.isEmpty());
    adjustSize();
}

QString ApiKeyDialog::notice() const {
    return label_uwaga->isHidden() ? QString() : label_uwaga->text();
}

void ApiKeyDialog::on_save() {
    // While the keyring works, a second press must not start a second save.
    setEnabled(false);
    const bool done = save_(edit_klucz->text().trimmed());
    setEnabled(true);
    if (done) {
        accept();
    } else {
        edit_klucz->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace zorva
