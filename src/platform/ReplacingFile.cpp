#include "platform/ReplacingFile.h"

#include "platform/SaveWriting.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvane {

using save::Changed;
using save::Descriptor;
using save::Failure;
using save::FolderOf;

namespace {

// A filesystem without permissions (FAT, some network shares) refuses to change them; the file is then as the
// filesystem makes it.
bool IsRefused(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

bool ChangeOwner(int descriptor, uid_t owner, gid_t group)
{
    return ::fchown(descriptor, owner, group) == 0;
}

} // namespace

CReplacingFile::CReplacingFile(const std::string& targetPath) : CReplacingFile(targetPath, std::function<void()>())
{
}

CReplacingFile::CReplacingFile(const std::string& targetPath, const std::function<void()>& betweenCheckAndOpen)
    : CReplacingFile(targetPath, save::Choose(targetPath, betweenCheckAndOpen))
{
}

CReplacingFile::CReplacingFile(const std::string& targetPath, save::Target target)
try : CDiskFile(target.descriptor, targetPath), m_way(target.way), m_replaced(std::move(target.replaced)),
      m_identity(target.identity), m_temporary(target.temporary), m_target(target.target),
      m_permissions(target.permissions), m_owner(target.owner)
{
    if (m_way == Way::Replace)
        KeepAttributes();
    else
        m_writer.emplace(m_target, m_way, targetPath, FolderOf(m_replaced));
} catch (...) {
    if (target.way == Way::Replace)
        std::remove(target.temporary.c_str());
    else
        ::close(target.target);
}

CReplacingFile::~CReplacingFile()
{
    if (m_way == Way::Replace && !m_committed)
        std::remove(m_temporary.c_str());
    if (m_target >= 0)
        ::close(m_target);
}

void CReplacingFile::SetPermissions(std::filesystem::perms permissions)
{
    if (m_way == Way::Stream)
        return;
    m_permissions = permissions;
    if (m_way == Way::Replace)
        ApplyPermissions(GetDescriptor(), "cannot replace");
}

void CReplacingFile::Commit()
{
    if (m_way == Way::Replace)
        CommitReplace();
    else
        CommitInPlace();
}

void CReplacingFile::CommitReplace()
{
    SyncAndClose();
    // Only over the file that was opened (or over none): another program may have put another in its place since.
    struct stat found {};
    if (m_identity && ::lstat(m_replaced.c_str(), &found) == 0 && !save::IsFile(found, *m_identity))
        throw CFileException(Changed(GetPath()));
    if (std::rename(m_temporary.c_str(), m_replaced.c_str()) != 0)
        throw CFileException(Failure("cannot replace", GetPath(), errno));
    m_committed = true;
    SyncFolder();
}

void CReplacingFile::CommitInPlace()
{
    Descriptor target(std::exchange(m_target, -1));
    m_writer->Finish();
    if (m_permissions)
        ApplyPermissions(target.number, "cannot write");
    if (::close(target.Release()) != 0)
        throw CFileException(Failure("cannot write", GetPath(), errno));
}

std::size_t CReplacingFile::Read(void* buffer, std::size_t count)
{
    return m_writer ? 0 : CDiskFile::Read(buffer, count);
}

void CReplacingFile::Write(const void* buffer, std::size_t count)
{
    if (m_writer)
        m_writer->Write(buffer, count);
    else
        CDiskFile::Write(buffer, count);
}

std::uint64_t CReplacingFile::GetPosition() const
{
    return m_writer ? m_writer->Position() : CDiskFile::GetPosition();
}

std::uint64_t CReplacingFile::GetLength() const
{
    return m_writer ? m_writer->Position() : CDiskFile::GetLength();
}

void CReplacingFile::Seek(std::uint64_t offset)
{
    if (!m_writer)
        CDiskFile::Seek(offset);
    else if (offset != m_writer->Position())
        throw CFileException(Failure("cannot seek in", GetPath(), ESPIPE));
}

void CReplacingFile::Flush()
{
    if (!m_writer)
        CDiskFile::Flush();
}

void CReplacingFile::KeepAttributes()
{
    // The superuser keeps the owner and the group; another user keeps the group where it is a member of it. Only
    // what differs is changed, before the permissions: a change of owner clears the set-user-id bit.
    const int descriptor = GetDescriptor();
    struct stat own {};
    if (m_owner && ::fstat(descriptor, &own) == 0) {
        const auto [owner, group] = *m_owner;
        const bool ownerChanged = own.st_uid != owner && ChangeOwner(descriptor, owner, group);
        if (!ownerChanged && own.st_gid != group)
            ChangeOwner(descriptor, static_cast<uid_t>(-1), group);
    }
    ApplyPermissions(descriptor, "cannot replace");
}

void CReplacingFile::ApplyPermissions(int descriptor, const char* what) const
{
    if (m_permissions && ::fchmod(descriptor, static_cast<mode_t>(*m_permissions)) != 0 && !IsRefused(errno))
        throw CFileException(Failure(what, GetPath(), errno));
}

void CReplacingFile::SyncFolder() const
{
    // The rename is on the disk only once the folder is. A folder its user may write but not read cannot be opened
    // to sync it, and some filesystems do not sync folders: the file is then as safe as they make it.
    const int descriptor = ::open(FolderOf(m_replaced).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(descriptor);
    if (!synced)
        throw CFileException(Failure("cannot write", GetPath(), error));
}

} // namespace korvane
