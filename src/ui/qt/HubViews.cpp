/*
 * Builds a view for each of four forms of the hub on one host and scale, and finds a view by its
 * form's name. The main view's callback refers to the host, which must outlive it.
 */
#include "ui/qt/HubViews.h"

namespace qb::qt {

HubViews::HubViews(Hub& hub, QtHost& host, Scale scale)
    : main_(std::make_unique<WindowView>(hub.form1, host, scale)),
      setup_(std::make_unique<WindowView>(hub.form5, host, scale)),
      viewer_(std::make_unique<WindowView>(hub.form3, host, scale)),
      about_(std::make_unique<WindowView>(hub.form2, host, scale)) {
    main_->onUnloaded = [&host] { host.programEnding(0); };
}

// The views stay owned here; a caller must not delete the result.
WindowView* HubViews::view(const std::string& formName) {
    for (WindowView* view : {main_.get(), setup_.get(), viewer_.get(), about_.get()}) {
        if (view->form().name() == formName) return view;
    }
    return nullptr;
}

}  // namespace qb::qt
