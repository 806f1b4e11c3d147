// What a control asks of its configuration while the view is operated live: values and texts
// written to the sound engine under a parameter id, and the parameter ids the engine poll reads.
// The configuration implements it beside its registration table (it derives from QvRegTable
// and from this), so a control finds it from the table it is registered in.
#pragma once
#include <cstdint>
#include <string>

class QvRegTable;

class QvLiveConfig {
public:
    virtual ~QvLiveConfig();
    // Failures are reported by the configuration; what the engine answers comes back as change
    // records (QvObject::Notify), possibly before these return.
    virtual void SetValue(uint32_t parameterId, int16_t value) = 0;
    virtual void SetString(uint32_t parameterId, const std::string &text) = 0;
    virtual void AddToChangeGroup(uint32_t parameterId) = 0;
    virtual void RemoveFromChangeGroup(uint32_t parameterId) = 0;
};

// The configuration behind a registration table; null for none or a scratch table.
QvLiveConfig *LiveConfigOf(QvRegTable *table);
