#pragma once

#include <array>

// The five fixed notices the operator reads in the notice dialog.
enum class Notice {
    CheckPosAccountsClosed,    // before the full run: all point-of-sale accounts closed?
    CheckVelmoraShutDown,      // before the full run: the hotel application shut down everywhere?
    UpdateCompleted,           // the full run or step 7 alone ended, no statement failed
    ConnectionFailed,          // the window could not connect to the database
    StockAndBanquetsCompleted, // the stock and banquet update ended, no statement failed
};

// Every notice, in the order they are numbered 1 to 5.
inline constexpr std::array<Notice, 5> AllNotices = {
    Notice::CheckPosAccountsClosed, Notice::CheckVelmoraShutDown,      Notice::UpdateCompleted,
    Notice::ConnectionFailed,       Notice::StockAndBanquetsCompleted,
};
