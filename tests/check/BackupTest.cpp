// Backups of the sample hotel through the service manager of the embedded
// engine: a restore that gives every table back, and targets that cannot be
// written, which must leave nothing behind.

#include "CheckFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>

namespace {

bool runQuietly(const QString& program, const QStringList& arguments, QString* why) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
               QStringLiteral(": ") + QString::fromUtf8(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

class Backup : public CheckTest {
  protected:
    void TearDown() override {
        QString ignored;
        if (immutable_)
            runQuietly(QStringLiteral("chattr"), {QStringLiteral("-i"), target()}, &ignored);
        if (mounted_)
            runQuietly(QStringLiteral("umount"), {target()}, &ignored);
        CheckTest::TearDown();
    }

    QString target() const { return dir_.filePath(QStringLiteral("target")); }
    QStringList targetFiles() const {
        return QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    bool immutable_ = false;
    bool mounted_ = false;
};

TEST_F(Backup, RoundTripsTheSampleHotel) {
    const QString file = dir_.filePath(QStringLiteral("hotel.fbk"));
    const CheckRun run = check(
        {QStringLiteral("backup"), file, QStringLiteral("--check"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject report = run.json();
    EXPECT_TRUE(report.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(report.value(QStringLiteral("checked")).toBool());
    EXPECT_TRUE(report.value(QStringLiteral("findings")).toArray().isEmpty());
    EXPECT_EQ(report.value(QStringLiteral("file")).toString(), file);
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_EQ(report.value(QStringLiteral("size")).toInteger(), QFileInfo(file).size());
    // The scratch database of the restore is gone again.
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*kontrola*")}), QStringList());
}

TEST_F(Backup, WithoutAFileGoesBesideTheDatabaseAndShowsItsProgress) {
    const CheckRun run = check({QStringLiteral("backup")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QStringList made = QDir(dir_.path()).entryList({QStringLiteral("*.fbk")});
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^test-\d{8}-\d{6}\.fbk$)"))
                    .match(made.first())
                    .hasMatch())
        << made.first().toStdString();
    // Not a terminal: one plain line per table, then size and time.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Záloha: tabulka 1/"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1Char('\r')));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Záloha: ") + dir_.filePath(made.first())));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Velikost: ")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Trvání: ")));
}

TEST_F(Backup, AnExistingFileIsNeverOverwritten) {
    const QString file = dir_.filePath(QStringLiteral("earlier.fbk"));
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier backup");
    earlier.close();
    const CheckRun run = check({QStringLiteral("backup"), file});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("již existuje"))) << run.err.toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier backup"));
}

enum class Fault { MissingFolder, ReadOnlyFolder, FullDisk };

struct UnwritableCase {
    const char* name;
    Fault fault;
    const char* message; // what the error must say besides the file's name
};

class UnwritableTarget : public Backup, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTarget, GivesAClearErrorAndLeavesNoFile) {
    QString why;
    switch (GetParam().fault) {
    case Fault::MissingFolder:
        break;
    case Fault::ReadOnlyFolder:
        // Tests run as root, whom permission bits do not stop.
        ASSERT_TRUE(QDir().mkpath(target()));
        immutable_ = runQuietly(QStringLiteral("chattr"), {QStringLiteral("+i"), target()}, &why);
        if (!immutable_)
            GTEST_SKIP() << "cannot make a folder immutable here: " << why.toStdString();
        break;
    case Fault::FullDisk:
        // A file system smaller than the backup.
        ASSERT_TRUE(QDir().mkpath(target()));
        mounted_ = runQuietly(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=48k"), QStringLiteral("tmpfs"), target()},
                              &why);
        if (!mounted_)
            GTEST_SKIP() << "cannot mount a small file system here: " << why.toStdString();
        break;
    }
    const QString file = target() + QStringLiteral("/hotel.fbk");
    const CheckRun run = check({QStringLiteral("backup"), file});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(file) || run.err.contains(target())) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(targetFiles(), QStringList());

    const CheckRun json = check({QStringLiteral("backup"), file, QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 2);
    const QJsonObject report = json.json();
    EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(report.value(QStringLiteral("error")).toString().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

INSTANTIATE_TEST_SUITE_P(
    Backup, UnwritableTarget,
    ::testing::Values(UnwritableCase{"MissingFolder", Fault::MissingFolder, "neexistuje"},
                      UnwritableCase{"ReadOnlyFolder", Fault::ReadOnlyFolder,
                                     "Zálohu nelze zapsat"},
                      UnwritableCase{"FullDisk", Fault::FullDisk, "Zálohu nelze zapsat"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
