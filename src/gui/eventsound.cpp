/*
 * Plays a themed desktop sound for the outcome of a unit through libcanberra, which is looked up
 * at run time so that the program also starts without it. play() turns the event into a sound name
 * and asks open() for a context; open() does its work once per object and afterwards repeats that
 * result. The function pointers it fills in are shared by the whole process, while the library
 * handle and the context belong to the object. Without KELVARO_HAVE_CANBERRA, play() logs a
 * warning and returns false.
 */
#include "gui/eventsound.h"

#include <QCoreApplication>
#include <QDebug>

#ifdef KELVARO_HAVE_CANBERRA
#include <canberra.h>
#include <dlfcn.h>
#endif

namespace {

#ifdef KELVARO_HAVE_CANBERRA
// decltype takes each pointer's type from the library's header without creating a link-time
// reference to the function.
struct Canberra
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_strerror) strerror = nullptr;
};

Canberra& api()
{
    static Canberra functions;
    return functions;
}

// The cast hides the real signature from the compiler, so name and function must belong together.
template <typename F> bool resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}
#endif

} // namespace

EventSounds::EventSounds(QObject* parent) : QObject(parent) {}

EventSounds::~EventSounds()
{
#ifdef KELVARO_HAVE_CANBERRA
    // The context goes first: the code that destroys it lies in the library closed below.
    if (m_context)
        api().destroy(static_cast<ca_context*>(m_context));
    if (m_library)
        dlclose(m_library);
#endif
}

const char* EventSounds::eventId(Event event)
{
    switch (event) {
    case Event::Pass:
        return "complete";
    case Event::Fail:
        return "dialog-error";
    case Event::LeftAlone:
        return "dialog-warning";
    case Event::AlreadyCurrent:
        return "dialog-information";
    }
    return "bell";
}

bool EventSounds::open()
{
    // A failed first attempt is final for this object, and m_openFailure keeps its reason for
    // later warnings.
    if (m_tried)
        return m_context != nullptr;
    m_tried = true;
#ifdef KELVARO_HAVE_CANBERRA
    // RTLD_NOW makes unresolved functions fail here instead of at a later call. The handle is kept
    // when a later step fails; the destructor closes it.
    m_library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        m_openFailure = QString::fromLocal8Bit(dlerror());
        return false;
    }
    Canberra& f = api();
    if (!resolve(m_library, "ca_context_create", f.create) ||
        !resolve(m_library, "ca_context_destroy", f.destroy) ||
        !resolve(m_library, "ca_context_change_props", f.changeProps) ||
        !resolve(m_library, "ca_context_open", f.open) ||
        !resolve(m_library, "ca_context_play", f.play) ||
        !resolve(m_library, "ca_strerror", f.strerror)) {
        m_openFailure = QStringLiteral("libcanberra lacks a function it should have");
        return false;
    }
    ca_context* context = nullptr;
    int rc = f.create(&context);
    // Each step runs only after the previous one succeeded, so rc ends up holding the first
    // failure.
    if (rc == CA_SUCCESS)
        rc = f.changeProps(context, CA_PROP_APPLICATION_NAME, "Kelvaro Firmware Upgrade",
                           CA_PROP_APPLICATION_ID, "example.kelvaro.upgrade",
                           CA_PROP_APPLICATION_ICON_NAME, "example.kelvaro.upgrade", nullptr);
    if (rc == CA_SUCCESS)
        rc = f.open(context);
    if (rc != CA_SUCCESS) {
        m_openFailure = QString::fromUtf8(f.strerror(rc));
        // The context is null if creating it failed. m_context is not set on this path, so the
        // destructor does not destroy it again.
        if (context)
            f.destroy(context);
        return false;
    }
    m_context = context;
    return true;
#else
    m_openFailure = QStringLiteral("built without libcanberra");
    return false;
#endif
}

bool EventSounds::play(Event event, const QString& description)
{
    const char* id = eventId(event);
    if (!open()) {
        qWarning().noquote() << "Station sound" << id << "cannot be played:" << m_openFailure;
        return false;
    }
#ifdef KELVARO_HAVE_CANBERRA
    // The property list ends at nullptr. The temporary UTF-8 description lives until the call
    // returns.
    const int rc = api().play(static_cast<ca_context*>(m_context), 0, CA_PROP_EVENT_ID, id,
                              CA_PROP_EVENT_DESCRIPTION, description.toUtf8().constData(),
                              CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
    if (rc != CA_SUCCESS) {
        qWarning().noquote() << "Station sound" << id
                             << "cannot be played:" << QString::fromUtf8(api().strerror(rc));
        return false;
    }
    qInfo().noquote() << "Station sound" << id << "for" << description;
    return true;
#else
    Q_UNUSED(description);
    return false;
#endif
}
