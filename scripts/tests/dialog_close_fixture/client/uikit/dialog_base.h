/* Extends CWndBase with a close call that carries a result. */
class CDialogBase : public CWndBase {
public:
    void CloseWith(WPARAM result);
};
