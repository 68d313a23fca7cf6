#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "access/accessibility.h"
#include "access/keyboard_access.h"
#include "app/browser.h"
#include "app/zorva_app.h"
#include "dialogs/dialogs.h"
#include "help/version.h"
#include "look/constants.h"
#include "net/request_failure.h"
#include "net/site.h"
#include "widgets/label_style.h"
#include "widgets/pop_up.h"

namespace zorva {
namespace {

constexpr double kVersionCheckTimeout = 5;
const QString kTitle = QStringLiteral("Aktualizacja");

// Opens the download page when the link is pressed with the left button.
class LinkPress : public QObject {
  public:
    LinkPress(QLabel* link, std::function<void()> open_link)
        : QObject(link), open_link_(std::move(open_link)) {
        link->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            open_link_();
            return true;
        }
        return false;
    }

  private:
    std::function<void()> open_link_;
};

}  // namespace

void ZorvaApp::check_for_update() {
    try {
        RequestOptions options;
        options.timeout = kVersionCheckTimeout;
        const HttpResponse answer = http->get(LATEST_VERSION_URL(settings.site_url), options);
        if (answer.status != 200) {
            show_warning(root, QStringLiteral("Błąd"),
                         QStringLiteral("Nie udało się sprawdzić aktualizacji."));
            return;
        }
        const nlohmann::json file = answer.json();
        if (!file.is_object()) {
            throw std::runtime_error("plik wersji nie jest obiektem JSON");
        }
        const QString latest = version_text(file);
        const int order = compare_versions(parse_version(latest), parse_version(CURRENT_VERSION));
        if (order > 0) {
            show_update_popup(latest);
        } else if (order < 0) {
            show_info(root, kTitle,
                      QStringLiteral("Masz wersję nowszą niż dostępna na serwerze (%1 > %2).")
                          .arg(CURRENT_VERSION, latest));
        } else {
            show_info(root, QStringLiteral("Aplikacja aktualna"),
                      QStringLiteral("Masz najnowszą wersję aplikacji."));
        }
    } catch (const std::exception& failure) {
        show_warning(root, QStringLiteral("Błąd"),
                     QStringLiteral("Nie udało się nawiązać połączenia:\n") + describe(failure));
    }
}

void ZorvaApp::show_update_popup(const QString& latest) {
    QWidget* popup = make_pop_up(root, kTitle, QSize(250, 120), false, icon_path);
    popup->setObjectName(QStringLiteral("update_popup"));

    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    QLabel* intro = make_label(QStringLiteral("Dostępna nowa wersja: "),
                               make_font(QStringLiteral("Segoe UI"), 10));
    intro->setContentsMargins(20, 0, 20, 0);
    // A screen reader says the notice as one sentence: reading a dialog's
    // texts, Orca leaves out a lone number such as the version below.
    intro->setAccessibleName(intro->text() + latest);
    column->addWidget(intro, 0, Qt::AlignHCenter);
    QLabel* version =
        make_label(latest, make_font(QStringLiteral("Segoe UI"), 12, true), QColor(POP_UP_TEXT));
    version->setObjectName(QStringLiteral("version"));
    version->setContentsMargins(20, 0, 20, 10);
    column->addWidget(version, 0, Qt::AlignHCenter);
    QFont link_font = make_font(QStringLiteral("Segoe UI"), 9);
    link_font.setUnderline(true);
    QLabel* link =
        make_label(QStringLiteral("Pobierz najnowszą wersję"), link_font, QColor(UPDATE_LINK));
    link->setObjectName(QStringLiteral("link"));
    link->setCursor(Qt::PointingHandCursor);
    link->setContentsMargins(0, 0, 0, 10);
    // Tab reaches the link and Return opens it; a dotted frame in the
    // link's own colour shows that it has the focus.
    link->setFocusPolicy(Qt::StrongFocus);
    link->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid transparent; }"
                       "QLabel:focus { border: 1px dotted palette(window-text); }"));
    mark_link(link);
    column->addWidget(link, 0, Qt::AlignHCenter);
    column->addStretch(1);

    const QString download = DOWNLOAD_URL(settings.site_url);
    const auto open_link = [popup, download] {
        open_in_browser(QUrl(download));
        popup->close();
    };
    new LinkPress(link, open_link);
    activate_on_return(link, open_link);
    present_pop_up(popup, root);
    // The one thing to do here: Return opens the link at once, and a
    // screen reader says the notice, then the link.
    link->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace zorva
