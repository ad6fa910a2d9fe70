// What a piece asks of its owner.
#pragma once

class IOwner {
public:
    virtual ~IOwner() = default;
    virtual void Pure() = 0;
    virtual void OnlyFaked() {}
    virtual void Marked() {}  // no owner: nothing to follow without one
    // no owner: false, nothing was shown
    virtual bool MarkedAbove() { return false; }
    virtual void NoReason() {}  // no owner:
    virtual int Listed(int x) {
        const char* brace = "}";  // { in a comment
        (void)brace;
        return 0;
    }
    virtual void ListedButWired() {}
    virtual void ListedButMarked() {}  // no owner: the piece keeps its own state
    virtual void WiredTwoDown() {}
    virtual void EmptyHere() = 0;
    virtual void EmptyMarked() {}
    virtual void EmptyOutside() {}
    virtual void FullOutside() {}
    virtual void SplitOwned() {}
    virtual void ListedGap() {}
    virtual void ListedEmpty() {}
};

// A base with state of its own, not an owner interface.
class IPageBase {
public:
    explicit IPageBase(int v) : m_v(v) {}
    virtual ~IPageBase() = default;
    virtual int Value() { return m_v; }

private:
    int m_v;
};

// An environment whose methods are all pure: an empty override of one does nothing either.
class IPureEnv {
public:
    virtual ~IPureEnv() = default;
    virtual void Tell() = 0;
    virtual void Quiet() = 0;
};
