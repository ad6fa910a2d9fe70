// Handlers that spell notification types by hand, and some that do not.
void CSomeWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "click") return OnClick();
    if (Is(msg, "itemactivate")) return OnActivate();
    if (strcasecmp(msg.sType.GetData(), "bn_click") == 0) return;
    const char* type = msg.sType.GetData();
    if (std::strcmp(type, "itemclick") == 0) return;
    if (msg.sType == uinotify::kBnClick && name == "closebtn") return Close(1);
    if (Is(name, "monitor_ptz_reset")) return;
}

void Sender::Fire() { m_pManager->SendNotify(this, "made_up"); }

// A control's own posts, and a handler comparing a name with a named type's spelling.
void CScale::Up(bool in) {
    Post("scale_moved", 0);
    Post(in ? uinotify::kBnClick : "scale_left", 0);
    Post(uinotify::kBnClick, 0);
}
void CPage::OnScale(const std::string& name) {
    if (name == "bn_click") return;
    if (name == "scalebtn") return;
}
