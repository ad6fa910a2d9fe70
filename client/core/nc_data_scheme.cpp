// Screen schemes, patrol cycles and per-user settings, in their normal (by local user) and
// web (by web address) forms.
#include <cstdio>
#include <string>

#include "client/core/nc_data_db.h"

using namespace ncdata;

namespace {

// The owner of the rows: a local user id or a web address.
struct TOwner {
    const char* column;  // "NcUserId" or "WebAddr"
    SqlValue value;
    bool web;
};

TOwner UserOwner(uint8_t userId) { return {"NcUserId", int64_t{userId}, false}; }
TOwner WebOwner(const char* addr) { return {"WebAddr", std::string_view(addr), true}; }

int GetSchemes(const TOwner& o, TSchemeInfo* schemes, uint8_t* count) {
    const char* st = o.web ? "WebSchemeTable" : "SchemeTable";
    const char* ct = o.web ? "WebSchemeChnTable" : "SchemeChnTable";
    *count = 0;
    return Run({st, ct}, [&](SQLite3DB& db) {
        std::string sql = std::string(
                              "select SchemeId, SchemeStyle, SchemeStyle5, SchemeStyle6, SchemeStyle7, "
                              "SchemeStyle8, SchemeName, IsDefault from ") +
                          st + " where " + o.column + " = ?";
        for (SQLite3Query q = db.ExecQuery(sql.c_str(), {o.value}); !q.Eof() && *count < NCDATA_SCHEME_NUM;
             q.NextRow()) {
            TSchemeInfo& s = schemes[(*count)++];
            std::memset(&s, 0, sizeof s);
            s.SchemeId = static_cast<uint8_t>(q.GetIntField(0));
            if (!o.web) s.NcUserId = static_cast<uint8_t>(std::get<int64_t>(o.value));
            s.SchemeStyle = static_cast<uint8_t>(q.GetIntField(1));
            s.SchemeStyle5 = static_cast<uint8_t>(q.GetIntField(2));
            s.SchemeStyle6 = static_cast<uint8_t>(q.GetIntField(3));
            s.SchemeStyle7 = static_cast<uint8_t>(q.GetIntField(4));
            s.SchemeStyle8 = static_cast<uint8_t>(q.GetIntField(5));
            CopyText(s.SchemeName, q.GetStringField(6));
            s.IsDefault = static_cast<uint8_t>(q.GetIntField(7));
        }
        std::string psql = std::string(
                               "select SchemeChnId, NcNvrId, DvsId, ChnId, IsChnMain, Temp1, Temp2, ChnName, "
                               "LeftCut, TopCut, RightCut, BottomCut from ") +
                           ct + " where " + o.column + " = ? and SchemeId = ?";
        for (int i = 0; i < *count; ++i) {
            TSchemeInfo& s = schemes[i];
            SQLite3Query q = db.ExecQuery(psql.c_str(), {o.value, int64_t{s.SchemeId}});
            for (; !q.Eof(); q.NextRow()) {
                int no = q.GetIntField(0);
                if (no < 0 || no >= NCDATA_PANE_NUM) continue;
                TPaneViewInfo& p = s.atPane[no];
                p.byPaneNo = static_cast<uint8_t>(no);
                p.byNvrId = static_cast<uint8_t>(q.GetIntField(1));
                p.byDevId = static_cast<uint8_t>(q.GetIntField(2));
                p.byChnId = static_cast<uint8_t>(q.GetIntField(3));
                p.IsChnMain = q.GetIntField(4);
                p.Temp1 = q.GetIntField(5);
                p.Temp2 = q.GetIntField(6);
                if (*q.GetStringField(7)) CopyText(p.szChnName, q.GetStringField(7));
                // The cut values are written with the panes and come back with them.
                p.LeftCut = static_cast<float>(q.GetFloatField(8));
                p.TopCut = static_cast<float>(q.GetFloatField(9));
                p.RightCut = static_cast<float>(q.GetFloatField(10));
                p.BottomCut = static_cast<float>(q.GetFloatField(11));
            }
        }
        return NCDATA_OK;
    });
}

void InsertSchemeRow(SQLite3DB& db, const TOwner& o, const TSchemeInfo& s) {
    // The web table has a MAC column besides; the values are the same.
    const char* sql =
        o.web ? "insert into WebSchemeTable (WebAddr, SchemeId, SchemeStyle, SchemeName, IsDefault, MacID, "
                "SchemeStyle1, SchemeStyle2, SchemeStyle3, SchemeStyle4, SchemeStyle5, SchemeStyle6, SchemeStyle7, "
                "SchemeStyle8) values (?, ?, ?, ?, ?, '', 0, 0, 0, 0, ?, ?, ?, ?)"
              : "insert into SchemeTable (NcUserId, SchemeId, SchemeStyle, SchemeName, IsDefault, SchemeStyle1, "
                "SchemeStyle2, SchemeStyle3, SchemeStyle4, SchemeStyle5, SchemeStyle6, SchemeStyle7, SchemeStyle8) "
                "values (?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, ?)";
    db.ExecDml(sql,
               {o.value, int64_t{s.SchemeId}, int64_t{s.SchemeStyle}, Field(s.SchemeName), int64_t{s.IsDefault},
                int64_t{s.SchemeStyle5}, int64_t{s.SchemeStyle6}, int64_t{s.SchemeStyle7}, int64_t{s.SchemeStyle8}});
}

void InsertPaneRows(SQLite3DB& db, const TOwner& o, const TSchemeInfo& s) {
    std::string sql = std::string("insert into ") + (o.web ? "WebSchemeChnTable" : "SchemeChnTable") + " (" + o.column +
                      ", SchemeId, SchemeChnId, NcNvrId, DvsId, ChnId, ChnName, IsChnMain, Temp1, Temp2, LeftCut, "
                      "TopCut, RightCut, BottomCut" +
                      (o.web ? ", MacID" : "") + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?" +
                      (o.web ? ", ''" : "") + ")";
    for (int n = 0; n < NCDATA_PANE_NUM; ++n) {
        const TPaneViewInfo& p = s.atPane[n];
        if (!p.byNvrId && !p.byDevId && !p.byChnId) continue;
        db.ExecDml(sql.c_str(),
                   {o.value, int64_t{s.SchemeId}, int64_t{p.byPaneNo}, int64_t{p.byNvrId}, int64_t{p.byDevId},
                    int64_t{p.byChnId}, Field(p.szChnName), int64_t{p.IsChnMain}, int64_t{p.Temp1}, int64_t{p.Temp2},
                    double{p.LeftCut}, double{p.TopCut}, double{p.RightCut}, double{p.BottomCut}});
    }
}

std::string DeleteSql(const char* table, const TOwner& o) {
    return std::string("delete from ") + table + " where " + o.column + " = ?";
}

int SaveSchemes(const TOwner& o, const TSchemeInfo* schemes) {
    const char* st = o.web ? "WebSchemeTable" : "SchemeTable";
    const char* ct = o.web ? "WebSchemeChnTable" : "SchemeChnTable";
    return Run({st, ct}, [&](SQLite3DB& db) {
        if (!o.web) {
            Transaction tr(db);
            db.ExecDml(DeleteSql(st, o).c_str(), {o.value});
            db.ExecDml(DeleteSql(ct, o).c_str(), {o.value});
            for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) InsertSchemeRow(db, o, schemes[i]);
            for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) InsertPaneRows(db, o, schemes[i]);
            tr.Commit();
            return NCDATA_OK;
        }
        // The web form commits in steps: schemes deleted, panes deleted, schemes inserted,
        // then the panes of each scheme.
        for (const char* t : {st, ct}) {
            Transaction tr(db);
            db.ExecDml(DeleteSql(t, o).c_str(), {o.value});
            tr.Commit();
        }
        {
            Transaction tr(db);
            for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) InsertSchemeRow(db, o, schemes[i]);
            tr.Commit();
        }
        for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) {
            Transaction tr(db);
            InsertPaneRows(db, o, schemes[i]);
            tr.Commit();
        }
        return NCDATA_OK;
    });
}

std::string ChannelText(const TCycleInfo& c, int n) {
    std::string text;
    char piece[9];
    for (int i = 0; i < n; ++i) {
        std::snprintf(piece, sizeof piece, "%08x", c.adwChn[i]);
        text += piece;
    }
    return text;
}

void ParseChannels(const char* text, TCycleInfo* c) {
    size_t len = std::strlen(text);
    int n = std::min<int>(c->ChnNum, NCDATA_CYCLE_CHN_STORED);
    for (int i = 0; i < n && static_cast<size_t>(i + 1) * 8 <= len; ++i) {
        char piece[9] = {};
        std::memcpy(piece, text + i * 8, 8);
        c->adwChn[i] = static_cast<uint32_t>(std::strtoul(piece, nullptr, 16));
    }
}

int GetCycles(const TOwner& o, TCycleInfo* cycles, uint16_t* count) {
    const char* table = o.web ? "WebCycleChnTable" : "CycleChnTable";
    uint16_t capacity = *count;
    *count = 0;
    return Run({table}, [&](SQLite3DB& db) {
        std::string sql = std::string("select CycleName, CycleId, Interval, Reserved, ChnNum, DevChnNo from ") + table +
                          " where " + o.column + " = ?";
        for (SQLite3Query q = db.ExecQuery(sql.c_str(), {o.value}); !q.Eof() && *count < capacity; q.NextRow()) {
            TCycleInfo& c = cycles[(*count)++];
            std::memset(&c, 0, sizeof c);
            CopyText(c.CycleName, q.GetStringField(0));
            c.CycleId = static_cast<uint8_t>(q.GetIntField(1));
            if (!o.web) c.NcUserId = static_cast<uint8_t>(std::get<int64_t>(o.value));
            c.Interval = static_cast<uint16_t>(q.GetIntField(2));
            c.Reserved = static_cast<uint16_t>(q.GetIntField(3));
            c.ChnNum = static_cast<uint16_t>(q.GetIntField(4));
            ParseChannels(q.GetStringField(5), &c);
        }
        return NCDATA_OK;
    });
}

int SaveCycles(const TOwner& o, const TCycleInfo* cycles, uint16_t count) {
    const char* table = o.web ? "WebCycleChnTable" : "CycleChnTable";
    return Run({table}, [&](SQLite3DB& db) {
        // One transaction: a failed insert keeps the cycles saved before.
        Transaction tr(db);
        db.ExecDml(DeleteSql(table, o).c_str(), {o.value});
        for (uint16_t i = 0; i < count; ++i) {
            const TCycleInfo& c = cycles[i];
            // Normal mode keeps all 200 channel slots, web mode only the used ones.
            int n = o.web ? std::min<int>(c.ChnNum, NCDATA_CYCLE_CHN_STORED) : NCDATA_CYCLE_CHN_STORED;
            std::string chn = ChannelText(c, n);
            if (o.web) {
                db.ExecDml(
                    "insert into WebCycleChnTable (WebAddr, CycleName, CycleId, Interval, Reserved, ChnNum, "
                    "DevChnNo, MacID) values (?, ?, ?, ?, ?, ?, ?, '')",
                    {o.value, Field(c.CycleName), int64_t{c.CycleId}, int64_t{c.Interval}, int64_t{c.Reserved},
                     int64_t{c.ChnNum}, std::string_view(chn)});
            } else {
                db.ExecDml(
                    "insert into CycleChnTable (CycleName, CycleId, NcUserId, Interval, Reserved, ChnNum, "
                    "DevChnNo) values (?, ?, ?, ?, ?, ?, ?)",
                    {Field(c.CycleName), int64_t{c.CycleId}, o.value, int64_t{c.Interval}, int64_t{c.Reserved},
                     int64_t{c.ChnNum}, std::string_view(chn)});
            }
        }
        tr.Commit();
        return NCDATA_OK;
    });
}

int GetSysCfg(const TOwner& o, const char* key, char* content) {
    const char* table = o.web ? "WebUserSysCfgTable" : "UserSysCfgTable";
    content[0] = '\0';
    return Run({table}, [&](SQLite3DB& db) {
        std::string sql = std::string("select Content from ") + table + " where " + o.column + " = ? and CfgType = ?";
        SQLite3Query q = db.ExecQuery(sql.c_str(), {o.value, std::string_view(key)});
        if (!q.Eof()) CopyText(content, 250, q.GetStringField(0));
        return NCDATA_OK;
    });
}

int SetSysCfg(const TOwner& o, const char* key, const char* content) {
    const char* table = o.web ? "WebUserSysCfgTable" : "UserSysCfgTable";
    return Run({table}, [&](SQLite3DB& db) {
        std::string where = std::string(" where ") + o.column + " = ? and CfgType = ?";
        if (!content) {
            db.ExecDml((std::string("delete from ") + table + where).c_str(), {o.value, std::string_view(key)});
            return NCDATA_OK;
        }
        std::string_view text(content, strnlen(content, 249));
        int n = db.ExecScalar((std::string("select count(*) from ") + table + where).c_str(),
                              {o.value, std::string_view(key)});
        if (n == 0) {
            std::string sql =
                std::string("insert into ") + table + " (" + o.column + ", CfgType, Content) values (?, ?, ?)";
            db.ExecDml(sql.c_str(), {o.value, std::string_view(key), text});
        } else {
            db.ExecDml((std::string("update ") + table + " set Content = ?" + where).c_str(),
                       {text, o.value, std::string_view(key)});
        }
        return NCDATA_OK;
    });
}

bool IsKey(const char* key) { return key && *key && std::strlen(key) <= 31; }
bool IsWebAddr(const char* addr) { return addr && *addr; }

}  // namespace

int NcDataGetSchemes(TSchemeInfo* schemes, uint8_t* count, uint8_t userId) {
    if (!schemes || !count || !IsUserId(userId)) return NCDATA_BAD_ARG;
    return GetSchemes(UserOwner(userId), schemes, count);
}

int NcDataSaveSchemes(const TSchemeInfo* schemes, uint8_t userId) {
    if (!schemes || !IsUserId(userId)) return NCDATA_BAD_ARG;
    return SaveSchemes(UserOwner(userId), schemes);
}

int NcDataGetWebSchemes(const char* webAddr, TSchemeInfo* schemes, uint8_t* count) {
    if (!IsWebAddr(webAddr) || !schemes || !count) return NCDATA_BAD_ARG;
    return GetSchemes(WebOwner(webAddr), schemes, count);
}

int NcDataSaveWebSchemes(const char* webAddr, const TSchemeInfo* schemes) {
    if (!IsWebAddr(webAddr) || !schemes) return NCDATA_BAD_ARG;
    return SaveSchemes(WebOwner(webAddr), schemes);
}

int NcDataGetCycles(uint8_t userId, TCycleInfo* cycles, uint16_t* count) {
    if (!IsUserId(userId) || !cycles || !count) return NCDATA_BAD_ARG;
    return GetCycles(UserOwner(userId), cycles, count);
}

int NcDataSaveCycles(const TCycleInfo* cycles, uint8_t userId, uint16_t count) {
    if ((!cycles && count) || !IsUserId(userId)) return NCDATA_BAD_ARG;
    return SaveCycles(UserOwner(userId), cycles, count);
}

int NcDataGetWebCycles(const char* webAddr, TCycleInfo* cycles, uint16_t* count) {
    if (!IsWebAddr(webAddr) || !cycles || !count) return NCDATA_BAD_ARG;
    return GetCycles(WebOwner(webAddr), cycles, count);
}

int NcDataSaveWebCycles(const char* webAddr, const TCycleInfo* cycles, uint16_t count) {
    if (!IsWebAddr(webAddr) || (!cycles && count)) return NCDATA_BAD_ARG;
    return SaveCycles(WebOwner(webAddr), cycles, count);
}

int NcDataGetUserSysCfg(uint8_t userId, const char* key, char* content) {
    if (!IsUserId(userId) || !IsKey(key) || !content) return NCDATA_BAD_ARG;
    return GetSysCfg(UserOwner(userId), key, content);
}

int NcDataSetUserSysCfg(uint8_t userId, const char* key, const char* content) {
    if (!IsUserId(userId) || !IsKey(key)) return NCDATA_BAD_ARG;
    return SetSysCfg(UserOwner(userId), key, content);
}

int NcDataGetWebUserSysCfg(const char* webAddr, const char* key, char* content) {
    if (!IsWebAddr(webAddr) || !IsKey(key) || !content) return NCDATA_BAD_ARG;
    return GetSysCfg(WebOwner(webAddr), key, content);
}

int NcDataSetWebUserSysCfg(const char* webAddr, const char* key, const char* content) {
    if (!IsWebAddr(webAddr) || !IsKey(key)) return NCDATA_BAD_ARG;
    return SetSysCfg(WebOwner(webAddr), key, content);
}
