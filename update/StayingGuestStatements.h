#pragma once

#include <QString>

#include <cstdint>

// The SQL of step 7, the treatment of groups staying over New Year: what the
// step sends, and what the check program counts before and after the update.
namespace StayingGuestStatements {

// The groups with a stay across the night of 31.12.2012 that is not yet
// charged; one row per group number, in the column GroupColumn.
QString groupQuery();
inline constexpr const char* GroupColumn = "CisloSkupiny";
// How many groups the group query finds now.
QString groupCountQuery();

// Splits the group's stays at 31.12.2012.
QString split(const QString& group);
// Charges the group's stay up to the limit date to an account on the cash
// desk; its one value is the account's number.
QString charge(const QString& group, const QString& limit, std::int32_t cashDesk);
// Closes the account with the tax point 31.12.2012; its one value is the
// number of the account that takes over the balance.
QString close(std::int32_t account);

// Where a client's stay is charged, in the order they are asked: the
// client's own cash desk, the lowest reception desk, the lowest positive one.
QString clientCashDesk(std::int32_t client);
QString lowestReceptionCashDesk();
QString lowestCashDesk();

} // namespace StayingGuestStatements
