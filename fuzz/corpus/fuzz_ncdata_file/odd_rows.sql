CREATE TABLE UserTable (NcUserId, NcUserName, NcUserPwd, Area1, Area2);
INSERT INTO UserTable VALUES (300, x'00ff', 7, 1.5, NULL);
CREATE TABLE CycleChnTable (CycleName, CycleId, NcUserId, Interval, Reserved, ChnNum, DevChnNo);
INSERT INTO CycleChnTable VALUES (NULL, -1, 1, 99999, NULL, 65535, 'zzzz0000');
CREATE TABLE SchemeChnTable (NcUserId, SchemeId, SchemeChnId, NcNvrId, DvsId, ChnId, ChnName);
INSERT INTO SchemeChnTable VALUES (1, 0, -5, 1, 1, 1, 'x');
