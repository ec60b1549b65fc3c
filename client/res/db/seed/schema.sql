-- The tables, indexes and the system row of a new local database. The schema
-- generator copies the statements into new.sql without these comment lines
-- and appends the seed rows of the other files of this folder. The database
-- runs the script statement by statement, split at each semicolon that stands
-- outside quoted values and comments.

CREATE TABLE tb_book (
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT 0,
  bookId INTEGER DEFAULT 0,
  status INTEGER DEFAULT 1,
  authorId INTEGER NOT NULL DEFAULT 0,
  bookName TEXT NOT NULL DEFAULT "",
  cateFid INTEGER NOT NULL DEFAULT 0,
  cateId INTEGER NOT NULL DEFAULT 0,
  channelType INTEGER NOT NULL DEFAULT 0,
  chapterCount INTEGER NOT NULL DEFAULT 0,
  coverUrl TEXT,
  localCover TEXT,
  createTime INTEGER NOT NULL DEFAULT 0,
  intro TEXT,
  updateTime INTEGER NOT NULL DEFAULT 0,
  wordNum INTEGER NOT NULL DEFAULT 0,
  lastEditChapterId INTEGER NOT NULL DEFAULT 0,
  orderType INTEGER NOT NULL DEFAULT 0,
  money REAL NOT NULL DEFAULT 0.00
);

CREATE TABLE tb_cate (
  cateId INTEGER NOT NULL,
  fId INTEGER,
  cateName TEXT,
  channelType INTEGER,
  childCount INTEGER DEFAULT 0,
  PRIMARY KEY (cateId ASC)
);

CREATE TABLE tb_chapter (
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  chapterId INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL,
  localVolumeId INTEGER NOT NULL DEFAULT 0,
  volumeId INTEGER NOT NULL DEFAULT 0,
  orderNum INTEGER NOT NULL DEFAULT 0,
  name TEXT,
  content TEXT,
  wordCount INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 1,
  createTime INTEGER NOT NULL DEFAULT 0,
  updateTime INTEGER NOT NULL DEFAULT 0,
  recycleTime INTEGER NOT NULL DEFAULT 0,
  conflict INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tb_outline (
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  outlineId INTEGER DEFAULT 0,
  localBookId INTEGER DEFAULT 0,
  bookId INTEGER,
  type INTEGER DEFAULT 0,
  title TEXT,
  content TEXT,
  createTime INTEGER DEFAULT 0,
  orderNum INTEGER DEFAULT 0
);

CREATE TABLE tb_volume (
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  volumeId INTEGER DEFAULT 0,
  localBookId INTEGER DEFAULT 0,
  bookId INTEGER,
  orderNum INTEGER DEFAULT 0,
  status INTEGER DEFAULT 1,
  volumeName TEXT,
  createTime INTEGER DEFAULT 0
);

CREATE TABLE tb_contentblade (
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  uid INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  localChapterId INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL DEFAULT 0,
  chapterId INTEGER NOT NULL DEFAULT 0,
  bladeId INTEGER NOT NULL DEFAULT 0,
  content TEXT,
  wordCount INTEGER NOT NULL DEFAULT 0,
  createTime INTEGER NOT NULL DEFAULT 0
);

-- A new user's row is inserted without the last five columns: their defaults
-- are the settings a new author starts with.
CREATE TABLE tb_creation_conf (
  uid INTEGER NOT NULL DEFAULT 0,
  fontSize INTEGER NOT NULL DEFAULT 14,
  fontFamily TEXT NOT NULL,
  fontColor TEXT NOT NULL,
  isBlod INTEGER NOT NULL DEFAULT 0,
  isItalics INTEGER NOT NULL DEFAULT 0,
  isUnderLine INTEGER NOT NULL DEFAULT 0,
  isFocusing INTEGER NOT NULL DEFAULT 1,
  isFocusLine INTEGER NOT NULL DEFAULT 1,
  isCenter INTEGER NOT NULL DEFAULT 1,
  isAutoPunctuation INTEGER NOT NULL DEFAULT 1,
  isIndent INTEGER NOT NULL DEFAULT 1,
  isSpaces INTEGER NOT NULL DEFAULT 0,
  lineSpacing Double NOT NULL DEFAULT 1.0,
  isGridding INTEGER NOT NULL DEFAULT 0,
  autoChapter INTEGER NOT NULL DEFAULT 0,
  autoChapterNum INTEGER NOT NULL DEFAULT 3000,
  writingHide INTEGER NOT NULL DEFAULT 0,
  bottomMargin INTEGER NOT NULL DEFAULT 36,
  autoChapterEnd INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (uid ASC)
);

CREATE TABLE tb_job (
  jobId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT 0,
  uid INTEGER NOT NULL DEFAULT 0,
  jobType INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL DEFAULT 0,
  localVolumeId INTEGER NOT NULL DEFAULT 0,
  volumeId INTEGER NOT NULL DEFAULT 0,
  localChapterId INTEGER NOT NULL DEFAULT 0,
  chapterId INTEGER NOT NULL DEFAULT 0,
  localMemoId INTEGER NOT NULL DEFAULT 0,
  memoId INTEGER NOT NULL DEFAULT 0,
  content TEXT,
  createTime INTEGER NOT NULL DEFAULT 0,
  ext1 INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tb_lock (
  uid INTEGER NOT NULL DEFAULT 0,
  lockType INTEGER NOT NULL DEFAULT 0,
  lockWords INTEGER NOT NULL DEFAULT 0,
  lockTime INTEGER NOT NULL DEFAULT 0,
  writeWords INTEGER NOT NULL DEFAULT 0,
  writeTime INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (uid ASC)
);

CREATE TABLE tb_memo (
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT 0,
  memoId INTEGER NOT NULL DEFAULT 0,
  color TEXT,
  content TEXT,
  updateTIme INTEGER NOT NULL DEFAULT 0,
  colorUpdateTime INTEGER NOT NULL DEFAULT 0,
  uid INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL DEFAULT 0,
  chapterId INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  localChapterId INTEGER NOT NULL DEFAULT 0,
  isHold INTEGER NOT NULL DEFAULT 0,
  width INTEGER NOT NULL DEFAULT 0,
  height INTEGER NOT NULL DEFAULT 0,
  x REAL NOT NULL DEFAULT 0.0,
  y REAL NOT NULL DEFAULT 0
);

CREATE TABLE tb_people (
  id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT 0,
  type INTEGER DEFAULT 0,
  name TEXT
);

CREATE TABLE tb_sensitive_words (
  id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  uid INTEGER NOT NULL DEFAULT 0,
  type INTEGER NOT NULL,
  words TEXT
);

CREATE TABLE tb_statistics (
  id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  uid INTEGER NOT NULL DEFAULT 0,
  date TEXT NOT NULL DEFAULT NULL,
  writeTime INTEGER NOT NULL DEFAULT 0,
  wordCount INTEGER NOT NULL DEFAULT 0,
  writeSpeed INTEGER NOT NULL DEFAULT 0,
  wordCountAll INTEGER NOT NULL DEFAULT 0,
  netIncrease INTEGER NOT NULL DEFAULT 0,
  outlineNum INTEGER NOT NULL DEFAULT 0,
  memoNum INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tb_sys (
  lastUid INTEGER NOT NULL DEFAULT 0,
  lastLoginTime INTEGER NOT NULL DEFAULT 0,
  cateVersion INTEGER NOT NULL DEFAULT 0,
  sensitiveVersion INTEGER NOT NULL DEFAULT 0,
  peopleNameVersion INTEGER NOT NULL DEFAULT 0,
  levelVersion INTEGER NOT NULL DEFAULT 0,
  maleCateCount INTEGER NOT NULL DEFAULT 0,
  femaleCateCount INTEGER NOT NULL DEFAULT 0,
  updateType TEXT NOT NULL DEFAULT pc,
  updateChannel TEXT NOT NULL DEFAULT 0,
  updateVersion INTEGER NOT NULL DEFAULT 1,
  updateVersionName TEXT NOT NULL DEFAULT "v2.0.0",
  isFirstRun INTEGER NOT NULL DEFAULT 1,
  userGuide INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (lastUid ASC)
);

CREATE TABLE tb_system_conf (
  uid INTEGER NOT NULL DEFAULT 0,
  isAutoOpen INTEGER NOT NULL DEFAULT 1,
  isShowMsgPt INTEGER NOT NULL DEFAULT 1,
  isRecvMsg INTEGER NOT NULL DEFAULT 1,
  isTray INTEGER NOT NULL DEFAULT 0,
  isSound INTEGER NOT NULL DEFAULT 0,
  hideKey TEXT NOT NULL,
  isAutoUpdate INTEGER NOT NULL DEFAULT 1,
  sensitiveStatus INTEGER NOT NULL DEFAULT 3,
  isLock INTEGER NOT NULL DEFAULT 0,
  pwdLockType INTEGER NOT NULL DEFAULT 0,
  pwdLockTime INTEGER NOT NULL DEFAULT 0,
  pwdLockPwd TEXT NOT NULL,
  memoCount INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (uid ASC)
);

CREATE TABLE tb_user (
  uid INTEGER NOT NULL DEFAULT 0,
  authorName TEXT,
  sex TEXT DEFAULT 0,
  sign TEXT,
  birthday TEXT,
  isBindWx INTEGER DEFAULT 0,
  headImgUrl TEXT,
  localHeadImg TEXT,
  token TEXT,
  uniqueCode TEXT,
  style INTEGER NOT NULL DEFAULT 1,
  windowSize INTEGER NOT NULL DEFAULT 1,
  userLevel INTEGER NOT NULL DEFAULT 1,
  userScore INTEGER NOT NULL DEFAULT 0,
  isFollow INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (uid ASC)
);

CREATE TABLE tb_level (
  id INTEGER UNIQUE,
  name TEXT,
  score INTEGER DEFAULT 0,
  img TEXT,
  photo_frame TEXT,
  small_img TEXT,
  small_photo_frame TEXT,
  small_medal TEXT
);

CREATE TABLE tb_client_statistics (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid INTEGER,
  date TEXT,
  uv TEXT
);

CREATE INDEX bookId ON tb_book (bookId ASC);
CREATE INDEX chapterId ON tb_chapter (chapterId);
CREATE INDEX getLocalChapter ON tb_chapter (localId, localBookId);
CREATE INDEX localBookId ON tb_chapter (localBookId);
CREATE UNIQUE INDEX type ON tb_people (type);
CREATE INDEX date ON tb_statistics (date);

INSERT INTO tb_sys (lastUid, lastLoginTime, cateVersion, sensitiveVersion, peopleNameVersion,
  levelVersion, maleCateCount, femaleCateCount, updateType, updateChannel, updateVersion,
  updateVersionName, isFirstRun, userGuide)
  VALUES (0, 0, 1, 1, 1, 0, 12, 10, 'windows', '1', 1, 'v2.0.0', 1, 0);
