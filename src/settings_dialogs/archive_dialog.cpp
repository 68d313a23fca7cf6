#include "settings_dialogs/archive_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "look/constants.h"
#include "look/readable_colours.h"
#include "placement/screen_fit.h"
#include "placement/window_placement.h"
#include "widgets/breakable_text.h"
#include "widgets/busy_button.h"
#include "widgets/busy_cursor.h"

namespace zorva {
namespace {

constexpr int kWidth = 440;
// The server's fields stand under their radio button, level with its text.
constexpr int kFieldIndent = 22;

QLabel* wrapped_label(const QString& text = {}) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(make_font(QStringLiteral("Segoe UI"), 10));
    return label;
}

QLineEdit* field(const QString& accessible_name) {
    auto* edit = new QLineEdit;
    edit->setAccessibleName(accessible_name);
    return edit;
}

// The port as libpq was given it, when it is one number the field can show.
int port_of(const ServerAddress& server) {
    bool number = false;
    const int port = server.port.toInt(&number);
    return number && port > 0 && port <= 65535 ? port : ArchiveDialog::kDefaultPort;
}

}  // namespace

const QString ArchiveDialog::kDefaultDatabase = QStringLiteral("zorva");

ArchiveDialog::ArchiveDialog(QWidget* owner, const QString& setting, Check check, Save save)
    : QDialog(owner),
      setting_(setting.trimmed()),
      location_(archive_location(setting)),
      check_(std::move(check)),
      save_(std::move(save)) {
    setWindowTitle(QStringLiteral("Archiwum"));
    setObjectName(QStringLiteral("archive_dialog"));
    setModal(true);
    setFixedWidth(kWidth);
    build();
    fill_from_setting();
    follow_choice();
}

void ArchiveDialog::build() {
    auto* label_naglowek = new QLabel(QStringLiteral("Archiwum w użyciu"));
    label_naglowek->setFont(make_font(QStringLiteral("Segoe UI"), 10, true));
    label_w_uzyciu = wrapped_label();
    label_zawartosc = wrapped_label();

    auto* group = new QGroupBox(QStringLiteral("Gdzie przechowywać archiwum"));
    radio_lokalne = new QRadioButton(QStringLiteral("Na tym komputerze"));
    radio_serwer = new QRadioButton(QStringLiteral("Serwer PostgreSQL"));

    edit_serwer = field(QStringLiteral("Serwer"));
    spin_port = new QSpinBox;
    spin_port->setRange(1, 65535);
    spin_port->setValue(kDefaultPort);
    spin_port->setAccessibleName(QStringLiteral("Port"));
    edit_baza = field(QStringLiteral("Baza danych"));
    edit_uzytkownik = field(QStringLiteral("Użytkownik"));
    edit_haslo = field(QStringLiteral("Hasło"));
    edit_haslo->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->setContentsMargins(kFieldIndent, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("Serwer:"), edit_serwer},
        {QStringLiteral("Port:"), spin_port},
        {QStringLiteral("Baza danych:"), edit_baza},
        {QStringLiteral("Użytkownik:"), edit_uzytkownik},
        {QStringLiteral("Hasło:"), edit_haslo},
    };
    for (const auto& [text, input] : rows) {
        auto* label = new QLabel(text);
        label->setBuddy(input);
        form->addRow(label, input);
    }

    btn_sprawdz = new QPushButton(QStringLiteral("Sprawdź połączenie"));
    // Return on the focused button checks, as Space does.
    btn_sprawdz->setAutoDefault(true);
    connect(btn_sprawdz, &QPushButton::clicked, this, &ArchiveDialog::on_check);
    label_wynik = wrapped_label();
    label_wynik->hide();

    auto* server_column = new QVBoxLayout;
    server_column->setContentsMargins(kFieldIndent, 0, 0, 0);
    server_column->setSpacing(6);
    server_column->addWidget(btn_sprawdz, 0, Qt::AlignLeft);
    server_column->addWidget(label_wynik);

    auto* choice_column = new QVBoxLayout(group);
    choice_column->setSpacing(6);
    choice_column->addWidget(radio_lokalne);
    choice_column->addWidget(radio_serwer);
    choice_column->addLayout(form);
    choice_column->addLayout(server_column);
    connect(radio_serwer, &QRadioButton::toggled, this, &ArchiveDialog::follow_choice);

    label_uwaga = wrapped_label();
    label_uwaga->setStyleSheet(QStringLiteral("color: %1;").arg(DIALOG_NOTICE_COLOUR));
    label_uwaga->hide();

    // Made inside the dialog, so that "Zapisz" is the dialog's own default
    // button: Return in a field saves.
    buttons_ = new QDialogButtonBox(this);
    btn_zapisz = buttons_->addButton(QStringLiteral("Zapisz"), QDialogButtonBox::AcceptRole);
    btn_anuluj = buttons_->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    btn_zapisz->setDefault(true);
    // Return on a focused "Anuluj" cancels rather than saves.
    btn_anuluj->setAutoDefault(true);
    connect(btn_zapisz, &QPushButton::clicked, this, &ArchiveDialog::on_save);
    connect(btn_anuluj, &QPushButton::clicked, this, &QDialog::reject);

    // Everything but the buttons scrolls when the screen is too low for it
    // (a long server answer, many places, a large scale), so that the
    // buttons stay on the screen.
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label_naglowek);
    column->addWidget(label_w_uzyciu);
    column->addWidget(label_zawartosc);
    // Above the choice, where it is read before saving, and never scrolled away.
    column->addWidget(label_uwaga);
    column->addSpacing(6);
    column->addWidget(group);
    column->addStretch();
    scroll_ = new QScrollArea;
    scroll_->setWidget(body_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the fields, and the area follows the focus to them.
    scroll_->setFocusPolicy(Qt::NoFocus);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    outer->setSpacing(12);
    outer->addWidget(scroll_);
    outer->addWidget(buttons_);

    // In reading order: the choice, the server's fields, its check, then
    // the dialog's buttons.
    const QList<QWidget*> order = {radio_lokalne, radio_serwer,    edit_serwer, spin_port,
                                   edit_baza,     edit_uzytkownik, edit_haslo,  btn_sprawdz,
                                   btn_zapisz,    btn_anuluj};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void ArchiveDialog::fill_from_setting() {
    const bool server = location_.kind == ArchiveLocation::Kind::Server ||
                        location_.kind == ArchiveLocation::Kind::Invalid;
    (server ? radio_serwer : radio_lokalne)->setChecked(true);
    if (location_.kind == ArchiveLocation::Kind::Server) {
        const ServerAddress& server_address = location_.server;
        edit_serwer->setText(server_address.host);
        spin_port->setValue(port_of(server_address));
        edit_baza->setText(server_address.database);
        edit_uzytkownik->setText(server_address.user);
        // A long name shows from its start, as a person reads it.
        for (QLineEdit* edit : {edit_serwer, edit_baza, edit_uzytkownik}) {
            edit->setCursorPosition(0);
        }
    } else {
        edit_baza->setText(kDefaultDatabase);
    }
    filled_ = typed_server();
    (server ? radio_serwer : radio_lokalne)->setFocus(Qt::OtherFocusReason);
}

ServerAddress ArchiveDialog::typed_server() const {
    ServerAddress server;
    server.host = edit_serwer->text().trimmed();
    server.port = QString::number(spin_port->value());
    server.database = edit_baza->text().trimmed();
    server.user = edit_uzytkownik->text().trimmed();
    return server;
}

void ArchiveDialog::follow_choice() {
    const bool server = radio_serwer->isChecked();
    for (QWidget* input : QList<QWidget*>{edit_serwer, spin_port, edit_baza, edit_uzytkownik,
                                          edit_haslo, btn_sprawdz}) {
        input->setEnabled(server);
    }
    // A check's outcome speaks of the server's fields.
    if (!server) {
        show_result({}, false);
    }
}

void ArchiveDialog::fit_to_screen() {
    const QMargins margins = layout()->contentsMargins();
    const int wanted =
        body_->layout()->totalHeightForWidth(kWidth - margins.left() - margins.right());
    // What the buttons, the margins and the spacing take besides.
    const int rest =
        margins.top() + margins.bottom() + layout()->spacing() + buttons_->sizeHint().height();
    const int room = free_height(this) - rest;
    scroll_->setFixedHeight(room > 0 ? std::min(wanted, room) : wanted);
    adjustSize();
    if (isVisible()) {
        // Grown by a longer text, it may reach past the screen's edge.
        keep_on_screen(this);
    }
}

void ArchiveDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only now is the screen the dialog shows on known.
    fit_to_screen();
}

void ArchiveDialog::set_in_use(const QString& where, const QString& contents) {
    set_breakable_text(label_w_uzyciu, where);
    set_breakable_text(label_zawartosc, contents);
    fit_to_screen();
}

void ArchiveDialog::set_password(const QString& password) {
    edit_haslo->setText(password);
}

void ArchiveDialog::set_notice(const QString& text) {
    label_uwaga->setText(text);
    label_uwaga->setVisible(!text.isEmpty());
    fit_to_screen();
}

QString ArchiveDialog::notice() const {
    return label_uwaga->isHidden() ? QString() : label_uwaga->text();
}

QString ArchiveDialog::result() const {
    return label_wynik->isHidden() ? QString() : label_wynik->accessibleName();
}

void ArchiveDialog::show_result(const QString& text, bool problem) {
    set_breakable_text(label_wynik, text);
    label_wynik->setStyleSheet(problem ? QStringLiteral("color: %1;").arg(DIALOG_NOTICE_COLOUR)
                                       : QString());
    label_wynik->setVisible(!text.isEmpty());
    fit_to_screen();
    if (!text.isEmpty()) {
        // On a low screen the outcome may fall below the scrolled area's edge.
        body_->layout()->activate();
        scroll_->ensureWidgetVisible(label_wynik);
    }
}

std::optional<ArchiveChoice> ArchiveDialog::choice() {
    ArchiveChoice chosen;
    chosen.server = radio_serwer->isChecked();
    if (!chosen.server) {
        // A file of the person's own choosing stays; else the default file.
        if (location_.kind == ArchiveLocation::Kind::File) {
            chosen.setting = setting_;
        }
        return chosen;
    }
    const ServerAddress typed = typed_server();
    const bool as_filled = location_.kind == ArchiveLocation::Kind::Server &&
                           typed.host == filled_.host && typed.port == filled_.port &&
                           typed.database == filled_.database && typed.user == filled_.user;
    if (as_filled) {
        chosen.setting = setting_;
    } else if (typed.host.isEmpty()) {
        show_result(QStringLiteral("Wpisz nazwę lub adres serwera."), true);
        edit_serwer->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    } else {
        chosen.setting = server_uri(typed.host, spin_port->value(), typed.database, typed.user);
    }
    chosen.password = edit_haslo->text();
    return chosen;
}

void ArchiveDialog::on_check() {
    const std::optional<ArchiveChoice> chosen = choice();
    if (!chosen) {
        return;
    }
    ServerCheck outcome;
    {
        const BusyCursor busy_pointer;
        const BusyButton busy(btn_sprawdz, QStringLiteral("Łączenie…"), this);
        outcome = check_(*chosen);
    }
    show_result(outcome.text, !outcome.connected);
}

void ArchiveDialog::on_save() {
    const std::optional<ArchiveChoice> chosen = choice();
    if (!chosen) {
        return;
    }
    // While the keyring works, a second press must not start a second save.
    setEnabled(false);
    const bool done = save_(*chosen);
    setEnabled(true);
    if (done) {
        accept();
    } else {
        btn_zapisz->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace zorva
