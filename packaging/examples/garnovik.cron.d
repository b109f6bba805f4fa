# Writes the board's file listing every hour, from the system's cron tables.
# Copy it as /etc/cron.d/garnovik (cron skips names there that hold a dot),
# with the board's user in the sixth field and the home node's folder in the
# cd. Cron mails what the line prints (only what the run writes on standard
# error: its warnings, and why it failed) to MAILTO, or without it to the
# user of the sixth field; the mail goes out only where a mail transport
# agent (exim4, postfix) is set up.
MAILTO=root
15 * * * * bbs cd /srv/dosemu/c/WC && /usr/bin/garnovik 2>&1 >/dev/null
