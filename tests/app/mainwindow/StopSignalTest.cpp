// The built velmor as a shutdown, a logout or `kill` meets it, and as it starts on a settings
// file damaged by hand: a program of its own, with this test's private home.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/settings/SettingsStore.h"
#include "app/support/DamagedSettings.h"
#include "app/support/WaitFor.h"
#include "platform/DataFiles.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::WaitFor;

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kPatience = 20000;  // milliseconds

/// Whether process pid has a handler of its own for signal number.
bool Catches(qint64 pid, int number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return ((std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1U) != 0;
        }
    }
    return false;
}

QString Stored(const char* key) {
    return QSettings(SettingsFilePath(), QSettings::IniFormat)
        .value(QString::fromLatin1(key))
        .toString();
}

class StopSignalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(SettingsFilePath());
        QFile::remove(SettingsFilePath() + QStringLiteral(".bad"));
        std::filesystem::remove_all(platform::UserDataFolder());
    }

    /// velmor on the test's folder. The stop signals start as they do in a desktop session,
    /// whatever the test runner ignores.
    void Start() {
        velmor_ = std::make_unique<QProcess>();
        velmor_->setProgram(QStringLiteral(VELMOR_PATH));
        velmor_->setArguments({QString::fromStdString(folder_.Path())});
        velmor_->setChildProcessModifier([] {
            for (const int number : kStopSignals) {
                signal(number, SIG_DFL);
            }
        });
        velmor_->start();
        ASSERT_TRUE(velmor_->waitForStarted());
    }

    /// Sends number once velmor catches it, and waits for the end: closed as the menu closes
    /// it, not ended by the signal (or by a crash).
    void StopWith(int number) {
        ASSERT_TRUE(WaitFor([&] { return Catches(velmor_->processId(), number); }, kPatience));
        ASSERT_EQ(kill(static_cast<pid_t>(velmor_->processId()), number), 0);
        ASSERT_TRUE(velmor_->waitForFinished(kPatience));
        EXPECT_EQ(velmor_->exitStatus(), QProcess::NormalExit)
            << velmor_->readAllStandardError().toStdString();
        EXPECT_EQ(velmor_->exitCode(), 0);
    }

    testing::TempFolder folder_;
    std::unique_ptr<QProcess> velmor_;
};

TEST_F(StopSignalTest, EachStopSignalClosesTheWindowAsTheMenuDoesAndTheSettingsAreKept) {
    for (const int number : kStopSignals) {
        SCOPED_TRACE(strsignal(number));
        SetUp();
        Start();
        // The start-up has listed the folder once it opens the day's history.
        ASSERT_TRUE(WaitFor(
            [] { return std::filesystem::exists(platform::UserDataFolder() + "/velmor.lock"); },
            kPatience));
        StopWith(number);
        // The folder shown is what a new start without an argument shows.
        EXPECT_EQ(Stored("System/LastPath").toStdString(), folder_.Path());
    }
}

TEST_F(StopSignalTest, ADamagedSettingsFileIsSetAsideAndTheStartGoesOn) {
    for (const testing::DamagedSettings& c : testing::DamagedSettingsFiles()) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::filesystem::create_directories(
            std::filesystem::path(SettingsFilePath().toStdString()).parent_path());
        std::ofstream(SettingsFilePath().toStdString(), std::ios::binary) << c.file;
        Start();
        // The window then says where the copy went, in a message box that waits for OK; the
        // stop signal ends its wait.
        ASSERT_TRUE(WaitFor(
            [] { return QFile::exists(SettingsFilePath() + QStringLiteral(".bad")); }, kPatience));
        StopWith(SIGTERM);
        if (c.widthColumn1 != 0) {
            EXPECT_EQ(Stored("ListBox/WidthColumn1"), QString::number(c.widthColumn1));
        }
        EXPECT_EQ(Stored("Velmor/Word"), QString());
    }
}

}  // namespace
}  // namespace velmor::app
