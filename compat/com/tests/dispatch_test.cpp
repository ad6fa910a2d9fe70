// Calls through IDispatch by name and id, their errors, and events through a connection point.
#include <gtest/gtest.h>

#include "compat/com/tests/com_test_objects.h"

namespace comtest {
namespace {

using corvane::com::BstrFromUtf8;
using corvane::com::InvokeById;
using corvane::com::InvokeByName;
using corvane::com::Utf8FromBstr;

// Looks up a single name and returns its id, with the result code through hr. The id starts as
// 12345, a value no member has, so a lookup that fails without writing its output would be
// noticed.
DISPID IdOf(IDispatch* d, const char* name, HRESULT* hr) {
    BSTR n = BstrFromUtf8(name);
    DISPID id = 12345;
    *hr = d->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
    SysFreeString(n);
    return id;
}

TEST(ComDispatch, NamesIdsArgumentsAndTheirErrors) {
    // Has to be on the heap, because the last Release deletes the object.
    auto* counter = new CCounter();
    HRESULT hr = S_OK;
    EXPECT_EQ(IdOf(counter, "add", &hr), 1);  // names compare without case
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(IdOf(counter, "Subtract", &hr), DISPID_UNKNOWN);
    EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
    // A member name with a parameter name: the parameter is unknown.
    BSTR names[2] = {BstrFromUtf8("Add"), BstrFromUtf8("amount")};
    DISPID ids[2] = {0, 0};
    // One unknown name fails the call as a whole, yet each id is still filled in: the member keeps
    // its 1 and the parameter gets DISPID_UNKNOWN.
    EXPECT_EQ(counter->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    for (BSTR n : names) SysFreeString(n);

    CVariant r;
    // The counter keeps its total between calls: 5 here, and 12 after the next one adds 7.
    ASSERT_EQ(InvokeByName(counter, "Add", {CVariant(5)}, &r), S_OK);
    EXPECT_EQ(r.lVal, 5);
    // A text that is a number converts; one that is not is refused with its position.
    ASSERT_EQ(InvokeById(counter, 1, {CVariant(std::string("7"))}, &r), S_OK);
    EXPECT_EQ(r.lVal, 12);
    CVariant word(std::string("seven"));
    DISPPARAMS p{&word, nullptr, 1, 0};
    // Starts at 99 so that the 0 checked below must have been written by the call.
    UINT argErr = 99;
    EXPECT_EQ(counter->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &p, &r, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);
    // The count must match exactly: neither a missing argument nor an extra one is accepted.
    EXPECT_EQ(InvokeById(counter, 1, {}, &r), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(InvokeById(counter, 1, {CVariant(1), CVariant(2)}, &r), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(InvokeById(counter, 77, {}, &r), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(InvokeById(counter, 3, {}, &r, DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND);  // a property, not a method
    ASSERT_EQ(InvokeById(counter, 3, {}, &r, DISPATCH_PROPERTYGET), S_OK);
    // Still 12, so none of the refused calls above has added anything.
    EXPECT_EQ(r.lVal, 12);
    ASSERT_EQ(InvokeByName(counter, "Name", {CVariant(std::string("x"))}, &r), S_OK);
    EXPECT_EQ(Utf8FromBstr(r.bstrVal), "hello x");
    // The interface id is reserved and must be IID_NULL. p still holds the word "seven", so this
    // result also shows that the id is checked before the arguments are converted.
    EXPECT_EQ(counter->Invoke(1, kCounterEvents, 0, DISPATCH_METHOD, &p, &r, nullptr, &argErr),
              DISP_E_UNKNOWNINTERFACE);
    DISPID named = 0;
    CVariant five(5);
    // The argument itself would be valid; it is the count of one named argument that makes the
    // call fail.
    DISPPARAMS withNamed{&five, &named, 1, 1};
    EXPECT_EQ(counter->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &withNamed, &r, nullptr, &argErr), DISP_E_NONAMEDARGS);
    counter->Release();
    EXPECT_EQ(g_liveObjects.load(), 0);
}

TEST(ComDispatch, EventsReachEveryAdvisedSinkInOrder) {
    auto* counter = new CCounter();
    IConnectionPointContainer* cpc = nullptr;
    ASSERT_EQ(counter->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
    IConnectionPoint* cp = nullptr;
    // The failed lookup leaves cp null, so the next line can use the same variable without a
    // release.
    EXPECT_EQ(cpc->FindConnectionPoint(IID_IDispatch, &cp), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(cpc->FindConnectionPoint(kCounterEvents, &cp), S_OK);
    IID iid{};
    ASSERT_EQ(cp->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, kCounterEvents));
    // Declared outside the counter's lifetime on purpose: the point holds references to them until
    // Unadvise or the counter's end, which both come before they leave scope.
    CRecordingSink first, second;
    DWORD c1 = 0, c2 = 0;
    ASSERT_EQ(cp->Advise(&first, &c1), S_OK);
    ASSERT_EQ(cp->Advise(&second, &c2), S_OK);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(first.refs.load(), 2u);
    CCounterFactory notASink;  // answers neither the events nor IDispatch
    // Starts at 7 to prove that a refused Advise sets the cookie to 0, leaving no value that could
    // pass for a connection.
    DWORD c3 = 7;
    EXPECT_EQ(cp->Advise(&notASink, &c3), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(c3, 0u);
    CVariant r;
    ASSERT_EQ(InvokeById(counter, 1, {CVariant(3)}, &r), S_OK);
    ASSERT_EQ(cp->Unadvise(c1), S_OK);
    EXPECT_EQ(cp->Unadvise(c1), CONNECT_E_NOCONNECTION);
    // The total goes from 3 to 7 while only the second sink is still connected. That is why "1:7"
    // is missing from the first one's record.
    ASSERT_EQ(InvokeById(counter, 1, {CVariant(4)}, &r), S_OK);
    EXPECT_EQ(first.heard, std::vector<std::string>({"1:3"}));
    EXPECT_EQ(second.heard, std::vector<std::string>({"1:3", "1:7"}));
    EXPECT_EQ(first.refs.load(), 1u);
    cp->Release();
    // Interfaces obtained from the counter are released before the test's own reference, and only
    // when all of them are gone does the live count drop to 0.
    cpc->Release();
    counter->Release();  // the remaining sink is let go with the object
    EXPECT_EQ(second.refs.load(), 1u);
    EXPECT_EQ(g_liveObjects.load(), 0);
}

// The list of a point's sinks is the state when it was made: each sink with its cookie, in
// the order they advised, held by the list while it lives.
TEST(ComDispatch, ConnectionsAreListedWithTheirCookies) {
    auto* counter = new CCounter();
    IConnectionPointContainer* cpc = nullptr;
    ASSERT_EQ(counter->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
    IConnectionPoint* cp = nullptr;
    ASSERT_EQ(cpc->FindConnectionPoint(kCounterEvents, &cp), S_OK);
    EXPECT_EQ(cp->EnumConnections(nullptr), E_POINTER);
    IEnumConnections* none = nullptr;
    ASSERT_EQ(cp->EnumConnections(&none), S_OK);
    CONNECTDATA got[3] = {};
    // Starts at 9 so that the 0 below is known to come from Next, which must report the count even
    // when the list is empty.
    ULONG n = 9;
    EXPECT_EQ(none->Next(1, got, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    none->Release();

    CRecordingSink first, second;
    DWORD c1 = 0, c2 = 0;
    ASSERT_EQ(cp->Advise(&first, &c1), S_OK);
    ASSERT_EQ(cp->Advise(&second, &c2), S_OK);
    IEnumConnections* list = nullptr;
    ASSERT_EQ(cp->EnumConnections(&list), S_OK);
    // One reference is the sink's own, one belongs to the point and one to the list. Unadvise
    // takes away the point's, leaving 2.
    EXPECT_EQ(first.refs.load(), 3u) << "advised and listed";
    // Unadvised after the list was made, the sink stays in it and alive.
    ASSERT_EQ(cp->Unadvise(c1), S_OK);
    EXPECT_EQ(first.refs.load(), 2u);
    // Without a count the caller could not tell how many entries were filled, so a null pointer is
    // allowed only when one entry is asked for.
    EXPECT_EQ(list->Next(3, got, nullptr), E_POINTER) << "more than one needs a count";
    // Fewer entries than asked for gives S_FALSE, but the two that were there are valid, so the
    // count and not the code tells how many to use.
    ASSERT_EQ(list->Next(3, got, &n), S_FALSE);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(got[0].pUnk, static_cast<IUnknown*>(&first));
    EXPECT_EQ(got[0].dwCookie, c1);
    EXPECT_EQ(got[1].pUnk, static_cast<IUnknown*>(&second));
    EXPECT_EQ(got[1].dwCookie, c2);
    // Next adds a reference to each sink it hands out, and the caller has to drop it or the counts
    // checked below would be too high.
    for (ULONG i = 0; i < n; i++) got[i].pUnk->Release();
    EXPECT_EQ(list->Skip(1), S_FALSE) << "at the end";
    EXPECT_EQ(list->Reset(), S_OK);
    // From the start again and past the first sink, so the position to be cloned is neither the
    // beginning nor the end.
    EXPECT_EQ(list->Skip(1), S_OK);
    IEnumConnections* copy = nullptr;
    ASSERT_EQ(list->Clone(&copy), S_OK);
    // The original goes first, which shows that the copy has its own hold on the sinks.
    list->Release();
    ASSERT_EQ(copy->Next(1, got, nullptr), S_OK) << "the copy goes on where the list was";
    EXPECT_EQ(got[0].dwCookie, c2);
    got[0].pUnk->Release();
    copy->Release();
    // The first sink was unadvised and both lists are gone, leaving its own reference. The second
    // is still advised and has 2.
    EXPECT_EQ(first.refs.load(), 1u);
    EXPECT_EQ(second.refs.load(), 2u);

    // A new list has only the sinks advised now.
    ASSERT_EQ(cp->EnumConnections(&list), S_OK);
    ASSERT_EQ(list->Next(2, got, &n), S_FALSE);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(got[0].dwCookie, c2);
    got[0].pUnk->Release();
    list->Release();
    cp->Release();
    cpc->Release();
    counter->Release();
    EXPECT_EQ(second.refs.load(), 1u);
    EXPECT_EQ(g_liveObjects.load(), 0);
}

}  // namespace
}  // namespace comtest
