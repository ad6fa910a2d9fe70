CREATE TABLE UserTable (NcUserId integer not null, NcUserName varchar(33), NcUserPwd varchar(33), Area1 varchar(250), Area2 varchar(250), Area3 varchar(250), Area4 varchar(250), Area5 varchar(250), Area6 varchar(250), Area7 varchar(250), Area8 varchar(250), Area9 varchar(250), Area10 varchar(250), Area11 varchar(250), Area12 varchar(250), Area13 varchar(250), Area14 varchar(250), Area15 varchar(250), Area16 varchar(250), primary key (NcUserId));
INSERT INTO UserTable (NcUserId, NcUserName, NcUserPwd, Area1, Area3) VALUES (1, 'admin', '{h1}x', 'default', 'Lobby');
CREATE TABLE NvrTable (NcUserId integer not null, NcNvrId integer not null, AreaName varchar(250), NvrName varchar(250), NvrUserName varchar(33), IsSavNvrUserName integer, NvrPwd varchar(33), IsSavNvrPwd integer, DefaultLoginMode integer, AddrType integer, NvrAddr varchar(250), NvrPort integer, AddrTypeRemote integer, NvrAddrRemote varchar(250), NvrPortRemote integer, IsAutoConnect integer, IsUseSocks5 integer, Socks5Addr varchar(250), Socks5Port integer, Socks5UserName varchar(33), Socks5Pwd varchar(33));
INSERT INTO NvrTable VALUES (1, 1, 'default', 'NVR', 'admin', 1, '{p1}abc', 1, 0, 0, '127.0.0.1', 7000, 0, '', 0, 1, 0, '', 0, '', '');
INSERT INTO NvrTable VALUES (1, 300, NULL, x'00ff', -1, 1.5, NULL, 1, 0, 0, NULL, 99999, 0, '', 0, 1, 0, '', 0, '', '');
CREATE TABLE EncGroupInfo (GroupID integer not null, UserID integer not null, GroupName varchar(65));
INSERT INTO EncGroupInfo VALUES (1, 1, 'Doors'), (-7, 9, NULL);
CREATE TABLE GroupEncDetailEx (GroupID integer, UserID integer not null, NvrID integer, DevID integer, ChnID integer, DevName varchar(65));
INSERT INTO GroupEncDetailEx VALUES (1, 1, 1, 1, 0, 'Entrance'), (NULL, 1, NULL, NULL, NULL, NULL);
