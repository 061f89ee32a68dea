#pragma once

#include <QObject>
#include <QString>

// Desktop event sounds from the freedesktop sound theme (through libcanberra, loaded
// when the first sound is asked for). A sound that cannot be played is logged; it never
// stops the program.
class EventSounds : public QObject
{
    Q_OBJECT

public:
    enum class Event
    {
        Pass,           // written and verified
        Fail,           // the write, the read-back or the comparison failed
        LeftAlone,      // not this product, or not to be written
        AlreadyCurrent, // carried the firmware already
    };

    explicit EventSounds(QObject* parent = nullptr);
    ~EventSounds() override;

    // The sound theme's event id of each event ("complete", "dialog-error", ...).
    static const char* eventId(Event event);

    // Plays the event's sound without waiting for it; false (after a warning in the
    // log) when it cannot be played.
    bool play(Event event, const QString& description);

private:
    bool open();

    void* m_library = nullptr;
    void* m_context = nullptr;
    bool m_tried = false;
    QString m_openFailure;
};
