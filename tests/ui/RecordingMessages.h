#pragma once

#include "ui/Messages.h"

#include <QList>
#include <QPair>

// Keeps every box the program shows, in order, instead of showing it.
class RecordingMessages final : public Messages {
  public:
    void show(Kind kind, QWidget*, const QString& text) override { boxes.append({kind, text}); }

    QList<QPair<Kind, QString>> boxes;
};
