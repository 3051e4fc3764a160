#!/usr/bin/python3
# A pass-through file system over a backing folder whose reads of chosen files fail (EIO) at and
# past an offset, as a failing disk does; bytes before the offset read normally. The rules file
# holds lines "<path below the mount, with /> <offset>", or "<path> unlink" for a file whose
# delete the file system refuses (EPERM, also the rename away from its name), and is read again
# at every read and delete, so a test changes it while the file system runs.
# Usage: failing_fs.py BACKING MOUNT RULES
import errno
import os
import sys

from fusepy import FUSE, FuseOSError, Operations


class FailingFs(Operations):
    def __init__(self, backing, rules):
        self.backing = backing
        self.rules = rules

    def _full(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def _rule(self, path):
        try:
            with open(self.rules) as f:
                for line in f:
                    parts = line.rsplit(None, 1)
                    if len(parts) == 2 and parts[0] == path:
                        return parts[1]
        except OSError:
            pass
        return None

    def _fail_offset(self, path):
        try:
            return int(self._rule(path))
        except (TypeError, ValueError):
            return None

    def _call(self, function, *args):
        try:
            return function(*args)
        except OSError as e:
            raise FuseOSError(e.errno or errno.EIO)

    def access(self, path, mode):
        if not os.access(self._full(path), mode):
            raise FuseOSError(errno.EACCES)

    def getattr(self, path, fh=None):
        st = self._call(os.lstat, self._full(path))
        return {k: getattr(st, k) for k in ("st_atime", "st_ctime", "st_gid", "st_mode", "st_mtime",
                                             "st_nlink", "st_size", "st_uid")}

    def readdir(self, path, fh):
        return [".", ".."] + self._call(os.listdir, self._full(path))

    def chmod(self, path, mode):
        return self._call(os.chmod, self._full(path), mode)

    def chown(self, path, uid, gid):
        return self._call(os.chown, self._full(path), uid, gid)

    def mkdir(self, path, mode):
        return self._call(os.mkdir, self._full(path), mode)

    def rmdir(self, path):
        return self._call(os.rmdir, self._full(path))

    def unlink(self, path):
        if self._rule(path) == "unlink":
            raise FuseOSError(errno.EPERM)
        return self._call(os.unlink, self._full(path))

    def rename(self, old, new):
        # The kernel deletes a file still open by renaming it to a hidden name first.
        if self._rule(old) == "unlink":
            raise FuseOSError(errno.EPERM)
        return self._call(os.rename, self._full(old), self._full(new))

    def utimens(self, path, times=None):
        return self._call(os.utime, self._full(path), times)

    def statfs(self, path):
        st = self._call(os.statvfs, self._full(path))
        return {k: getattr(st, k) for k in ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail",
                                             "f_ffree", "f_files", "f_flag", "f_frsize", "f_namemax")}

    def open(self, path, flags):
        return self._call(os.open, self._full(path), flags)

    def create(self, path, mode, fi=None):
        return self._call(os.open, self._full(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def read(self, path, size, offset, fh):
        fail = self._fail_offset(path)
        if fail is not None and offset + size > fail:
            if offset >= fail:
                raise FuseOSError(errno.EIO)
            size = fail - offset
        return self._call(os.pread, fh, size, offset)

    def write(self, path, data, offset, fh):
        return self._call(os.pwrite, fh, data, offset)

    def truncate(self, path, length, fh=None):
        if fh is not None:
            return self._call(os.ftruncate, fh, length)
        return self._call(os.truncate, self._full(path), length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        return self._call(os.fsync, fh)

    def release(self, path, fh):
        return self._call(os.close, fh)


if __name__ == "__main__":
    backing, mount, rules = sys.argv[1:4]
    # Every read reaches the handler: no page cache serves bytes the rule should refuse.
    FUSE(FailingFs(backing, rules), mount, foreground=True, direct_io=True)
