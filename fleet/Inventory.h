#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One hotel of the fleet: its name (the section's), the Firebird connection
// string of its database, and the user, password and role it connects with.
// A value that neither the hotel's section nor [defaults] gives is left
// empty (nullopt) and takes the same default as in DPH.ini.
struct InventoryHotel {
    QString name;
    QString database;
    std::optional<QString> user;
    std::optional<QString> password;
    std::optional<QString> role;
    int line = 0; // of its section header
    // Where user and password came from, for a message about a refused
    // login: "[name]", "[defaults]", or empty for the default of DPH.ini.
    QString userFrom = {};
    QString passwordFrom = {};
};

// The list of hotels the fleet works through, in the order of the file. Read
// with the INI reader of DPH.ini (IniFile): names of sections and keys match
// without regard to case. One section per hotel; [defaults] gives user,
// password and role to hotels that name none.
struct Inventory {
    QList<InventoryHotel> hotels;
    bool holdsPassword = false; // any section gives one

    // The hotels whose names are given (any case), in the inventory's order;
    // the names not found go to unknown.
    QList<InventoryHotel> select(const QStringList& names, QStringList* unknown) const;
};

struct InventoryParse {
    Inventory inventory;
    QString error; // empty when the inventory is good; else in Czech, naming the line
};

// fileName is only used in messages.
InventoryParse parseInventory(const QByteArray& bytes, const QString& fileName);

// Reads and parses the file. A file that holds a password and that group or
// others may read is refused, as ssh refuses such a private key, and so is a
// file that group or others may write (whoever changes it sends the
// passwords and the update to a server of their choice); the message says
// which chmod fixes it.
InventoryParse loadInventory(const QString& path);

// True for a name of letters, digits, "-" and "_" (ASCII), as hotel names
// become folder names.
bool isValidHotelName(const QString& name);
