#pragma once

#include <QDateTime>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "look/resource_paths.h"
#include "report_fixtures.h"
#include "test_server.h"

namespace testworld {

// A program started on 05-03-2025 at 14:07:31 against a test server and
// switched to the reports view, for the tests of the report export. The
// test's initTestCase starts the server, its init and cleanup call
// start_in_reports_view and stop_program.
class ReportsViewFixture {
  protected:
    // False when the program did not finish starting.
    bool start_in_reports_view() {
        server_.clear_script();
        if (!program_.start(server_, QDateTime(QDate(2025, 3, 5), QTime(14, 7, 31)))) {
            return false;
        }
        program_.app->set_tab(QStringLiteral("Raporty"));
        server_.clear_requests();
        return true;
    }
    void stop_program() {
        program_.stop();
        zorva::set_base_path_for_tests(source_resources());
    }
    void choose_january(int first = 1, int last = 31) {
        testworld::choose_january(*program_.app, first, last);
    }
    void click_generate() { QTest::mouseClick(program_.app->btn_generuj, Qt::LeftButton); }

    TestServer server_;
    RunningProgram program_;
    QTemporaryDir out_;
};

}  // namespace testworld
