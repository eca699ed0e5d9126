#include "ConnectionSettings.h"

#include "BuildSettings.h"
#include "Database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class Settings : public ::testing::Test {
  protected:
    QString dir() const { return tmp.path() + "/"; }
    void writeIni(const QByteArray& text) { write("DPH.ini", text); }
    void write(const QString& name, const QByteArray& text) {
        QFile f(dir() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir tmp;
    Database db;
};

TEST_F(Settings, NoFileGivesDefaultsAndNoBox) {
    EXPECT_EQ(LoadConnectionSettings(db, dir()), "");
    EXPECT_EQ(db.aliasName(), "VLH");
    EXPECT_EQ(db.params().value("USER NAME"), "SYSDBA");
    EXPECT_EQ(db.params().value("PASSWORD"), VLH_DEFAULT_PASSWORD);
    EXPECT_EQ(db.connectionString(), "VLH");
}

TEST_F(Settings, OnlyAliasVlhGivesNoBoxAndDefaultLogin) {
    writeIni("[Params]\r\nAlias=VLH\r\n");
    EXPECT_EQ(LoadConnectionSettings(db, dir()), "");
    EXPECT_EQ(db.params().lines(),
              QStringList({"USER NAME=SYSDBA", "PASSWORD=" VLH_DEFAULT_PASSWORD}));
}

TEST_F(Settings, LowerCaseAliasShowsTheBoxWithMaskedPassword) {
    writeIni("[PARAMS]\nalias = vlh\nuser=recepce\nPASSWORD=secret\n");
    const QString box = LoadConnectionSettings(db, dir());
    EXPECT_EQ(box, "AliasName = vlh\n\rUser name = recepce\n\rPassword = ********");
    EXPECT_FALSE(box.contains("secret"));
}

TEST_F(Settings, EmptyValuesRemoveTheParameter) {
    writeIni("[Params]\nAlias=\nUser=\nPassword=\n");
    const QString box = LoadConnectionSettings(db, dir());
    EXPECT_EQ(box, "AliasName = \n\rUser name = \n\rPassword = ");
    EXPECT_TRUE(db.params().lines().isEmpty());
}

TEST_F(Settings, EmptyPasswordKeepsUserAndRemovesOnlyThePassword) {
    writeIni("[Params]\nAlias=HOTEL\nPassword=\n");
    EXPECT_TRUE(LoadConnectionSettings(db, dir()).endsWith("Password = "));
    EXPECT_EQ(db.params().lines(), QStringList({"USER NAME=SYSDBA"}));
}

TEST_F(Settings, AliasIsResolvedThroughAliasesConf) {
    writeIni("[Params]\nAlias=Hotel\n");
    write("aliases.conf", "hotel = /srv/h.fdb\n");
    LoadConnectionSettings(db, dir());
    EXPECT_EQ(db.aliasName(), "Hotel");
    EXPECT_EQ(db.connectionString(), "/srv/h.fdb");
}

} // namespace
