/*
 * Finds the live configuration by a run-time cast across base classes; null stays null.
 */
#include "document/liveconfig.h"

#include "document/contable.h"

QvLiveConfig::~QvLiveConfig() = default;

QvLiveConfig *LiveConfigOf(QvRegTable *table) { return dynamic_cast<QvLiveConfig *>(table); }
