// Dialog templates and the list that finds a module's templates by number.
#include "platform/windowing/DialogTemplate.h"

namespace {
// Links registrations into a list through their own next_ fields, newest first, which is why Find
// returns the latest match. The head is constant-initialised, so it is ready before static
// registrations run their constructors.
constinit DialogTemplateRegistration* gFirst = nullptr;
}

const DialogItem* DialogTemplate::FindItem(int32_t itemId) const {
    for (const DialogItem& item : items)
        if (item.id == itemId) return &item;
    return nullptr;
}

// Only the template's address is kept, so the template must outlive its registration.
DialogTemplateRegistration::DialogTemplateRegistration(const DialogTemplate& dialog)
    : dialog_(&dialog), next_(gFirst) {
    gFirst = this;
}

DialogTemplateRegistration::~DialogTemplateRegistration() {
    // Walking the links themselves lets the head and later entries be removed alike.
    for (DialogTemplateRegistration** link = &gFirst; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

const DialogTemplate* DialogTemplateRegistration::Find(int32_t id) {
    for (DialogTemplateRegistration* r = gFirst; r; r = r->next_)
        if (r->dialog_->id == id) return r->dialog_;
    return nullptr;
}
