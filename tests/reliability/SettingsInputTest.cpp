// DPH.ini and aliases.conf as they may be found on a workstation: garbage,
// NUL bytes, a byte-order mark, a line of a megabyte, no final line end,
// names given twice, CR-only line ends, a directory or a named pipe in the
// file's place. The settings are read without a crash or a hang and give what
// the README documents.

#include "settings/AliasFile.h"
#include "settings/ConnectionSettings.h"
#include "settings/IniFile.h"

#include "settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Bytes of every value, from a fixed seed.
QByteArray garbage(int size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

// A literal with its NUL bytes kept.
template <std::size_t N> QByteArray bytes(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

const QByteArray Megabyte(1 << 20, 'm');
const QByteArray Bom = "\xEF\xBB\xBF";

// null: the file is missing; "<dir>": a directory stands in its place;
// "<fifo>": a named pipe that nobody writes.
struct InputCase {
    const char* name;
    QByteArray ini;
    QByteArray aliases;
    QString connection; // the connection string that the settings select
    QString user;       // "" when the parameter is removed
    bool box;           // the settings box is due (alias other than VLH)
};
void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

const QByteArray Dir = "<dir>";
const QByteArray Fifo = "<fifo>";
const QString DefaultUser = QStringLiteral(VLH_DEFAULT_USER);
const QByteArray VlhAlias = "VLH = /srv/vlh.fdb\n";

const InputCase Cases[] = {
    {"ini of random bytes", garbage(4096, 1), VlhAlias, "/srv/vlh.fdb", DefaultUser, false},
    {"ini of random bytes around a valid section",
     garbage(2048, 2) + "\n[Params]\nAlias=Hotel\n" + garbage(2048, 3), "Hotel=/srv/h.fdb",
     "/srv/h.fdb", DefaultUser, true},
    {"ini of NUL bytes", QByteArray(65536, '\0'), VlhAlias, "/srv/vlh.fdb", DefaultUser, false},
    {"NUL inside a value ends it", bytes("[Params]\nAlias=Ho\0tel\nUser=U\n"), "ho = /srv/ho.fdb\n",
     "/srv/ho.fdb", "U", true},
    {"byte-order mark, CR-only line ends, no final line end",
     Bom + "[Params]\rUser=Recepce\rAlias=Hotel", Bom + "Hotel = /srv/h.fdb\rVLH = /srv/vlh.fdb",
     "/srv/h.fdb", "Recepce", true},
    {"a line of a megabyte before the keys", "[Params]\r\nJunk=" + Megabyte + "\r\nAlias=Hotel\r\n",
     "# " + Megabyte + "\nHotel = /srv/h.fdb\n", "/srv/h.fdb", DefaultUser, true},
    {"a megabyte value is cut to 2047 characters", "[Params]\nAlias=" + Megabyte + "\n", VlhAlias,
     QString(2047, 'm'), DefaultUser, true},
    {"duplicate sections and keys: the first counts",
     "[Params]\nAlias=Hotel\nAlias=Other\nUser=First\n[params]\nUser=Second\n[PARAMS]\nPassword=\n",
     "hotel = /srv/first.fdb\nHOTEL = /srv/second.fdb\n", "/srv/first.fdb", "First", true},
    {"empty user removes the parameter", "[Params]\nUser=\n", VlhAlias, "/srv/vlh.fdb", "", false},
    {"DPH.ini is a directory", Dir, VlhAlias, "/srv/vlh.fdb", DefaultUser, false},
    {"aliases.conf is a directory", "", Dir, "VLH", DefaultUser, false},
    {"DPH.ini is a named pipe", Fifo, VlhAlias, "/srv/vlh.fdb", DefaultUser, false},
    {"aliases.conf is a named pipe", "[Params]\nUser=Recepce\n", Fifo, "VLH", "Recepce", false},
    {"aliases.conf of random bytes", "", garbage(8192, 4), "VLH", DefaultUser, false},
    {"aliases.conf with a NUL inside a line", "", bytes("VLH = /srv/vlh.fdb\0 trailing junk = x\n"),
     "/srv/vlh.fdb", DefaultUser, false},
    {"aliases.conf block left open hides what follows", "",
     "Other = /o.fdb {\nVLH = /srv/vlh.fdb\n", "VLH", DefaultUser, false},
    {"aliases.conf comment after the target", "", "VLH = /srv/vlh.fdb   # the hotel\n",
     "/srv/vlh.fdb", DefaultUser, false},
};

class SettingsInput : public ::testing::TestWithParam<InputCase> {
  protected:
    void place(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        if (content == Dir) {
            ASSERT_TRUE(QDir().mkdir(path));
            return;
        }
        if (content == Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
            return;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }
    QTemporaryDir dir;
};

TEST_P(SettingsInput, GivesTheDocumentedSettings) {
    const InputCase& c = GetParam();
    place("DPH.ini", c.ini);
    place("aliases.conf", c.aliases);
    const ConnectionSettings settings = readConnectionSettings(dir.path() + "/");
    EXPECT_EQ(connectionStringFor(settings.alias, dir.path() + "/"), c.connection);
    EXPECT_EQ(settings.user.value_or(QString()), c.user);
    EXPECT_EQ(settings.user.has_value(), !c.user.isEmpty());
    EXPECT_EQ(settingsBoxIsDue(settings), c.box) << settings.alias.left(200).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsInput, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(SettingsBox, ShowsNoPartOfAnyPassword) {
    // Whatever the password holds, the box shows asterisks or nothing.
    for (const QByteArray& password : {QByteArray("Tajne123"), QByteArray("\xC5\x99\xC5\xA1 x=y"),
                                       QByteArray(3000, 'p'), QByteArray("********")}) {
        QTemporaryDir dir;
        QFile f(dir.filePath("DPH.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Params]\nAlias=Hotel\nPassword=" + password + "\n");
        f.close();
        const ConnectionSettings settings = readConnectionSettings(dir.path() + "/");
        ASSERT_TRUE(settingsBoxIsDue(settings));
        const QString box = settingsBoxText(settings);
        const QString shown = box.section(QStringLiteral("Password = "), 1);
        EXPECT_EQ(shown, "********") << password.left(40).toStdString();
        const QString value = QString::fromUtf8(password).left(IniFile::MaxValueLength);
        EXPECT_EQ(settings.password, value);
        if (value != QLatin1String("********")) {
            EXPECT_FALSE(box.contains(value));
        }
    }
}

} // namespace
