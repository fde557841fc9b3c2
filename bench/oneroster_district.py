#!/usr/bin/env python3
"""The scale of a district for `korva oneroster`: writes a OneRoster 1.2 bulk
bundle of 200,000 users, 10,000 classes and 500,000 enrollments (about 60 MB
of CSV) as a folder and a zip, then times `list` and `import-roster` as fresh
processes (best of three, with their peak memory). The export of 20 full
classes has a benchmark of its own, bench/oneroster_export.py.

    bench/oneroster_district.py build/release/korva
"""
import os, resource, shutil, subprocess, sys, tempfile, time, zipfile

korva = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp(prefix="korva-district-")
bundle = os.path.join(work, "district")
os.mkdir(bundle)

def write(name, header, rows):
    with open(os.path.join(bundle, name), "w", newline="") as f:
        f.write(header + "\r\n")
        for row in rows:
            f.write(row + "\r\n")

CLASSES, USERS, ENROLLMENTS = 10_000, 200_000, 500_000
TEACHERS = 10_000
students = USERS - TEACHERS
write("manifest.csv", "propertyName,value", [
    "manifest.version,1.0", "oneroster.version,1.2", "file.orgs,bulk",
    "file.academicSessions,bulk", "file.courses,bulk", "file.classes,bulk", "file.users,bulk",
    "file.roles,absent", "file.enrollments,bulk", "source.systemName,District SIS"])
write("orgs.csv", "sourcedId,status,dateLastModified,name,type,identifier,parentSourcedId",
      ["org-d,,,District,district,,"] + [f"org-{i},,,School {i},school,,org-d" for i in range(50)])
write("academicSessions.csv",
      "sourcedId,status,dateLastModified,title,type,startDate,endDate,parentSourcedId,schoolYear",
      ["sy,,,2026-27,schoolYear,2026-08-01,2027-07-31,,2027",
       "fall,,,Fall 2026,semester,2026-08-20,2027-01-15,sy,2027"])
write("courses.csv", "sourcedId,status,dateLastModified,schoolYearSourcedId,title,courseCode,"
      "grades,orgSourcedId,subjects,subjectCodes",
      [f"crs-{i},,,sy,Course {i},C{i},09,org-{i % 50},," for i in range(500)])
write("classes.csv", "sourcedId,status,dateLastModified,title,grades,courseSourcedId,classCode,"
      "classType,location,schoolSourcedId,termSourcedIds,subjects,subjectCodes,periods",
      (f"cls-{k:05d}-7f3c2a9e-1b4d,,,Class {k},09,crs-{k % 500},CODE-{k},scheduled,Room {k % 300},"
       f"org-{k % 50},fall,,,{k % 8}" for k in range(CLASSES)))
write("users.csv", "sourcedId,status,dateLastModified,enabledUser,username,userIds,givenName,"
      "familyName,middleName,identifier,email,sms,phone,agentSourcedIds,grades,password,"
      "userMasterIdentifier,resourceSourcedIds,preferredGivenName,preferredMiddleName,"
      "preferredFamilyName,primaryOrgSourcedId,pronouns",
      (f"usr-{u:06d}-5e2f8c1a-93b7,,,true,user{u},,Given{u % 977},Family{u % 5003},,ID{u},"
       f"user{u}@district.example,,,,09,,,,,,,org-{u % 50}," for u in range(USERS)))
def enrollments():
    e = 0
    for k in range(CLASSES):
        yield (f"enr-{e:07d}-c4d1,,,cls-{k:05d}-7f3c2a9e-1b4d,org-{k % 50},"
               f"usr-{students + k:06d}-5e2f8c1a-93b7,teacher,true,,")
        e += 1
    while e < ENROLLMENTS:
        k = e % CLASSES
        if k == 4242 and e // CLASSES >= 30:  # the class imported: 30 students
            k = 4243
        u = (e * 7919) % students
        yield (f"enr-{e:07d}-c4d1,,,cls-{k:05d}-7f3c2a9e-1b4d,org-{k % 50},"
               f"usr-{u:06d}-5e2f8c1a-93b7,student,false,,")
        e += 1
write("enrollments.csv", "sourcedId,status,dateLastModified,classSourcedId,schoolSourcedId,"
      "userSourcedId,role,primary,beginDate,endDate", enrollments())
size = sum(os.path.getsize(os.path.join(bundle, f)) for f in os.listdir(bundle))
archive = bundle + ".zip"
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    for f in sorted(os.listdir(bundle)):
        z.write(os.path.join(bundle, f), f)

def measure(args):
    best, peak = None, 0
    for _ in range(3):
        start = time.perf_counter()
        child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        took = time.perf_counter() - start
        if os.WEXITSTATUS(status) != 0:
            sys.exit("failed: " + " ".join(args) + child.stderr.read().decode())
        best = took if best is None else min(best, took)
        peak = max(peak, usage.ru_maxrss)
    return best, peak / 1024

print(f"district bundle: {size / 1e6:.1f} MB of CSV, zip {os.path.getsize(archive) / 1e6:.1f} MB")
for label, path in (("folder", bundle), ("zip", archive)):
    t, m = measure([korva, "oneroster", "list", path])
    print(f"list ({label}): {t:.2f} s, {m:.1f} MB peak")
    data = tempfile.mkdtemp(dir=work)
    def import_once():
        shutil.rmtree(data)
        os.mkdir(data)
        return [korva, "oneroster", "import-roster", "--dir", data, "--no-backup", "--replace", "--class", "1",
                "--from", "CODE-4242", path]
    best, peak = None, 0
    for _ in range(3):
        t, m = measure(import_once())
        best = t if best is None else min(best, t)
        peak = max(peak, m)
    print(f"import-roster ({label}): {best:.2f} s, {peak:.1f} MB peak")
shutil.rmtree(work)
